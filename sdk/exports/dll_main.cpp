#include <windows.h>

#include "sdk/exports/startup_gate.h"

// Only starts the initialisation thread: nothing of the library runs under the
// loader lock, and unloading runs none of its code.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return tavorn::StartInitialisation(instance) ? TRUE : FALSE;
    }
    return TRUE;
}
