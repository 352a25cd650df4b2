#pragma once
// An engine made through the C interface on a thread of the test's own; the test
// reaches it only through webview_dispatch.
#include <windows.h>

#include <functional>

#include "sdk/common/webview/webview_c_api.h"
#include "tests/support/engine_thread_runner.h"

namespace tavorn::testing {

class EngineThread {
public:
    // Creates the engine (own window, no parent) and waits until construction
    // has ended. engine() is null when webview_create gave none.
    EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    webview_t engine() const { return engine_; }
    DWORD thread_id() const { return runner_.thread_id(); }

    // Runs `work` on the engine's thread and waits for it; false when it did not
    // run within the time limit.
    bool Run(const std::function<void(webview_t)>& work, DWORD timeout_ms = 10000);

private:
    webview_t engine_ = nullptr;
    // Last, so it stops the thread before the members above go.
    EngineThreadRunner runner_;
};

}  // namespace tavorn::testing
