#pragma once
// The gate every export passes: it opens once the initialisation thread is done.

namespace tavorn {

// Called from DllMain on process attach: starts the initialisation thread and
// returns. The thread keeps the module loaded until it has finished.
bool StartInitialisation(void* module);
// Blocks until the initialisation thread has finished.
void WaitForInitialisation();
// Called from DllMain when FreeLibrary unloads the module: closes the gate's event,
// so loading and unloading in a loop leaves no handle behind.
void CloseInitialisationGate();

}  // namespace tavorn
