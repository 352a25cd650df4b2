#include <windows.h>

#include "sdk/exports/startup.h"
#include "sdk/exports/startup_gate.h"

// Only starts the initialisation thread: nothing of the library runs under the
// loader lock. Unloading only gives back the gate's event.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return tavorn::StartInitialisation(tavorn::RunStartup) ? TRUE : FALSE;
    }
    // At process exit (reserved set) the system takes every handle back anyway.
    if (reason == DLL_PROCESS_DETACH && !reserved) tavorn::CloseInitialisationGate();
    return TRUE;
}
