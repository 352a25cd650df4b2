#include "sdk/exports/startup_gate.h"

#include <windows.h>

#include "sdk/common/model/worker_thread.h"

namespace tavorn {
namespace {

// Manual-reset; exports may wait on it as long as the module is loaded. Held bare, not
// in an owner: an owner's destructor would close it at process exit, under a start-up
// that may still be about to set it. It is closed only when FreeLibrary unloads us.
HANDLE g_ready = nullptr;

}  // namespace

bool StartInitialisation(StartupWork startup) {
    g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_ready) return false;
    // The worker holds the module while it runs, so an early FreeLibrary cannot unmap
    // code it is still executing.
    return StartWorker([startup] {
        try {
            startup();
        } catch (...) {
            // A failed start-up still opens the gate; operations report their own failures.
        }
        SetEvent(g_ready);
    });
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
