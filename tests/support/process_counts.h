#pragma once
// How many threads and handles this process holds, for checks that a run of calls
// leaves nothing behind. Header-only, for tests and the benchmark program alike.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstddef>
#include <string_view>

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

// Open handles other than threads and semaphores: a runtime's thread library keeps
// those for threads that are still on their way out, which the thread count covers.
inline std::size_t HandlesBesideThreadBookkeeping() {
    using QueryObject = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    std::size_t n = 0;
    for (ULONG_PTR value = 4; value < 0x4000; value += 4) {
        DWORD flags = 0;
        if (!GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) continue;
        alignas(8) unsigned char info[512];
        ULONG size = 0;
        if (query && query(reinterpret_cast<HANDLE>(value), 2 /* type information */, info, sizeof info, &size) >= 0) {
            const auto* type = reinterpret_cast<const UNICODE_STRING*>(info);
            const std::wstring_view name(type->Buffer, type->Length / sizeof(wchar_t));
            if (name == L"Thread" || name == L"Semaphore") continue;
        }
        ++n;
    }
    return n;
}

}  // namespace tavorn::testing
