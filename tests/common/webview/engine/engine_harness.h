#pragma once
// The engine class on a thread of the test's own, as a login window has it, with
// the shared bounded waits and the stand-in runtime's records.
#include <windows.h>

#include <functional>

#include "sdk/common/webview/win32_edge_engine.h"
#include "tests/support/engine_thread_runner.h"
#include "tests/support/standin_browser.h"

namespace tavorn::testing {

// One engine (own window) constructed on its own thread, whose loop runs until
// the object goes; the engine is destroyed on that thread after its loop.
class LiveEngine {
public:
    explicit LiveEngine(bool debug = false);
    LiveEngine(const LiveEngine&) = delete;
    LiveEngine& operator=(const LiveEngine&) = delete;

    webview::detail::win32_edge_engine* engine() const { return engine_; }
    DWORD thread_id() const { return runner_.thread_id(); }
    // Runs `work` on the engine's thread through dispatch and waits for it.
    bool Do(const std::function<void(webview::detail::win32_edge_engine&)>& work);

private:
    webview::detail::win32_edge_engine* engine_ = nullptr;
    // Last, so it stops the thread before the members above go.
    EngineThreadRunner runner_;
};

}  // namespace tavorn::testing
