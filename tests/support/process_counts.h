#pragma once
// How many threads and handles this process holds, for checks that a run of calls
// leaves nothing behind. Header-only, for tests and the benchmark program alike.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavorn::testing {

// The web view engine's top-level window of this process, if any: test programs
// running beside this one share the desktop, and theirs are not this one's business.
inline HWND EngineWindowOfThisProcess() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (process != GetCurrentProcessId() || std::wstring_view(name) != L"webview") return TRUE;
            reinterpret_cast<Search*>(param)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Calls visit(thread id) for each thread of this process, the caller's included.
template <class Visit>
void ForEachThreadOfThisProcess(Visit visit) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snap, &entry); more; more = Thread32Next(snap, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) visit(entry.th32ThreadID);
    CloseHandle(snap);
}

// Where a thread began running (its start routine), or 0 when that cannot be told.
// The handle needs THREAD_QUERY_INFORMATION.
inline ULONG_PTR ThreadStartAddress(HANDLE thread) {
    using QueryThread = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    ULONG_PTR start = 0;
    if (query == nullptr || query(thread, 9 /* start address */, &start, sizeof start, nullptr) < 0) return 0;
    return start;
}

inline std::size_t ThreadsOfThisProcess() {
    std::size_t n = 0;
    ForEachThreadOfThisProcess([&](DWORD) { ++n; });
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

// Waits until no thread of this process that started in `module`'s code is left,
// each wait on a thread's own handle; false when one still runs after `ms`. A
// library's workers all start there, so this is the end of its own work (start-up,
// log sweep, idle workers), whoever else's threads run at the time.
inline bool WaitForThreadsStartedIn(HMODULE module, DWORD ms = 30000) {
    if (module == nullptr) return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(module) + dos->e_lfanew);
    const auto begin = reinterpret_cast<ULONG_PTR>(module);
    const ULONG_PTR end = begin + nt->OptionalHeader.SizeOfImage;

    const ULONGLONG deadline = GetTickCount64() + ms;
    for (;;) {
        // Threads the module's threads started while the others were waited for
        // are found in the next round.
        std::vector<HANDLE> running;
        ForEachThreadOfThisProcess([&](DWORD id) {
            if (id == GetCurrentThreadId()) return;
            HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
            if (thread == nullptr) return;  // already gone
            const ULONG_PTR start = ThreadStartAddress(thread);
            if (start >= begin && start < end)
                running.push_back(thread);
            else
                CloseHandle(thread);
        });
        if (running.empty()) return true;
        bool ended = true;
        for (HANDLE thread : running) {
            const ULONGLONG now = GetTickCount64();
            const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
            if (WaitForSingleObject(thread, left) != WAIT_OBJECT_0) ended = false;
            CloseHandle(thread);
        }
        if (!ended) return false;
    }
}

}  // namespace tavorn::testing
