#pragma once
// A web view on a thread of the test's own, as a login window has it: the thread
// makes the view, runs its loop, and destroys it when the loop ends.
#include <windows.h>

#include <functional>
#include <memory>

#include "sdk/common/webview/webview_binding.h"
#include "tests/support/engine_thread_runner.h"
#include "tests/support/standin_browser.h"

namespace tavorn::testing {

class ViewThread {
public:
    // Waits until the view is made; view() wraps no engine when none could be.
    ViewThread();
    ViewThread(const ViewThread&) = delete;
    ViewThread& operator=(const ViewThread&) = delete;

    WebView& view() const { return *view_; }
    bool has_engine() const { return has_engine_; }
    DWORD thread_id() const { return runner_.thread_id(); }

    // Runs `work` on the view's thread through Dispatch and waits for it; false
    // when it did not run in time.
    bool Run(std::function<void()> work, DWORD timeout_ms = 10000);

private:
    std::shared_ptr<WebView> view_;
    bool has_engine_ = false;
    // Last, so it stops the thread (ending the loop through Dispatch) before the view goes.
    EngineThreadRunner runner_;
};

}  // namespace tavorn::testing
