#pragma once
// Detached workers. A worker that has finished a job waits a while for the next one
// before it ends, and frees the finished job only after that wait, so a host that
// exits right after a result finds its worker asleep, not ending or freeing memory
// (under Wine either could crash or hang the process at exit). Each thread started
// here keeps this module loaded until it ends, so a host that unloads the library
// right after a call cannot unmap code a thread still executes.
#include <functional>

namespace tavorn {

// Runs `work` on a thread started for it alone, one that keeps this module loaded
// until it ends (work that must not share its thread, such as a window's). An
// exception out of `work` ends there. False (and `work` not run) when no thread
// could be started.
bool StartOwnThread(std::function<void()> work) noexcept;

// Runs `work` on a worker: an idle one, or a thread of its own. An exception out of
// `work` ends there. False (and `work` not run) when no thread could be started.
bool StartWorker(std::function<void()> work) noexcept;

// Workers now waiting for a job (for tests).
int IdleWorkerCount() noexcept;

}  // namespace tavorn
