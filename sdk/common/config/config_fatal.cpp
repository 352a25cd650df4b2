#include "sdk/common/config/config_fatal.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace tavorn {

void EndProcessForInvalidConfig(std::string_view message) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    std::string line = stamp;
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
