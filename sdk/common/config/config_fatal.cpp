#include "sdk/common/config/config_fatal.h"

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "sdk/common/model/local_time.h"

namespace tavorn {

void EndProcessForInvalidConfig(std::string_view message) {
    std::string line;
    if (const auto local = LocalFields(std::time(nullptr))) line = DateTimeText(*local, ' ') + ' ';
    line.append(message);
    line += "\n";

    // Straight to the handle: WriteFile keeps no buffer of its own that termination
    // could drop (and flushing a pipe would wait for its reader).
    std::fflush(stderr);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    // TerminateProcess rather than ExitProcess: other threads may hold the loader lock
    // or be blocked in the host, and detach handlers must not get a chance to hang.
    TerminateProcess(GetCurrentProcess(), 1);
    ExitProcess(1);
}

}  // namespace tavorn
