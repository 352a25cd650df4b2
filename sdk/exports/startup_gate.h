#pragma once
// The gate every export passes: it opens once the initialisation thread is done.

namespace tavorn {

using StartupWork = void (*)();

// Called from DllMain on process attach: runs `startup` on the initialisation thread
// and returns. The thread keeps the module loaded until it has finished.
bool StartInitialisation(StartupWork startup);
// Blocks until the initialisation thread has finished.
void WaitForInitialisation();
// Called from DllMain when FreeLibrary unloads the module: closes the gate's event,
// so loading and unloading in a loop leaves no handle behind.
void CloseInitialisationGate();

// What every export does: waits at the gate, then runs `body`; nothing thrown leaves.
template <class F>
void Guarded(F&& body) noexcept {
    WaitForInitialisation();
    try {
        body();
    } catch (...) {
    }
}

}  // namespace tavorn
