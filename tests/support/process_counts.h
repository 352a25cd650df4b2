#pragma once
// How many threads and handles this process holds, for checks that a run of calls
// leaves nothing behind. Header-only, for tests and the benchmark program alike.
#include <windows.h>
#include <tlhelp32.h>

#include <cstddef>

namespace tavorn::testing {

inline std::size_t ThreadsOfThisProcess() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return 0;
    std::size_t n = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snap, &entry); more; more = Thread32Next(snap, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}

// Open handles, found by probing handle values: the system's own count is not
// available everywhere. Each probe is a call into the system, so this is for a
// count now and then, not for a tight loop.
inline std::size_t HandlesOfThisProcess() {
    std::size_t n = 0;
    for (ULONG_PTR value = 4; value < 0x4000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++n;
    }
    return n;
}

}  // namespace tavorn::testing
