#include "sdk/exports/startup_gate.h"

#include <windows.h>

#include "sdk/exports/startup.h"

namespace tavorn {
namespace {

// Manual-reset; exports may wait on it as long as the module is loaded.
HANDLE g_ready = nullptr;

DWORD WINAPI InitialisationThread(void* param) {
    HMODULE self = static_cast<HMODULE>(param);
    try {
        RunStartup();
    } catch (...) {
        // A failed start-up still opens the gate; operations report their own failures.
    }
    SetEvent(g_ready);
    // Drops the reference taken for this thread; the DLL may unload from here on.
    FreeLibraryAndExitThread(self, 0);
}

}  // namespace

bool StartInitialisation(void* module) {
    g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_ready) return false;
    // Holds the module while the thread runs, so an early FreeLibrary cannot unmap
    // code the thread is still executing.
    HMODULE held = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&InitialisationThread), &held))
        return false;
    HANDLE thread = CreateThread(nullptr, 0, InitialisationThread, held, 0, nullptr);
    if (!thread) {
        FreeLibrary(held);
        return false;
    }
    CloseHandle(thread);
    (void)module;
    return true;
}

void WaitForInitialisation() {
    if (g_ready) WaitForSingleObject(g_ready, INFINITE);
}

void CloseInitialisationGate() {
    // The initialisation thread held a module reference, so it is done by now, and no
    // export can be running in a module that is being unloaded.
    if (g_ready) CloseHandle(g_ready);
    g_ready = nullptr;
}

}  // namespace tavorn
