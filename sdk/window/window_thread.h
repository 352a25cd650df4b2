#pragma once
// The thread of one web view window: started for it and ended with it, so nothing
// the window leaves on its thread (a quit message, the COM apartment, thread-local
// records) reaches other work.
#include <functional>

namespace tavorn {

// Runs `body` on a new thread that ends when it returns; an exception out of
// `body` ends there. The thread keeps this module loaded until it has ended, so a
// host that unloads the library meanwhile cannot unmap the code it runs. False
// (and `body` not run) when no thread could be started.
bool StartWindowThread(std::function<void()> body) noexcept;

}  // namespace tavorn
