#pragma once
// Detached workers that keep this module loaded while they run, so a host that
// unloads the library right after a call cannot unmap code a worker still executes.
#include <functional>

namespace tavorn {

// Runs `work` on a thread of its own; an exception out of `work` ends there. False
// (and `work` not run) when no thread could be started.
bool StartWorker(std::function<void()> work) noexcept;

}  // namespace tavorn
