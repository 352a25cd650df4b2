#pragma once
// A web view on a thread of the test's own, as a login window has it: the thread
// makes the view, runs its loop, and destroys it when the loop ends.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/webview_binding.h"
#include "standins/webview2/standin_browser_hooks.h"

namespace tavorn::testing {

class ViewThread {
public:
    // Waits until the view is made; view() wraps no engine when none could be.
    ViewThread();
    // Ends the loop through Dispatch and waits for the thread.
    ~ViewThread();
    ViewThread(const ViewThread&) = delete;
    ViewThread& operator=(const ViewThread&) = delete;

    WebView& view() const { return *view_; }
    bool has_engine() const { return view_ && view_->Window() != nullptr; }
    DWORD thread_id() const { return thread_id_; }

    // Runs `work` on the view's thread through Dispatch and waits for it; false
    // when it did not run in time.
    bool Run(std::function<void()> work, DWORD timeout_ms = 10000);

    // Ends the loop now; the thread destroys the view.
    void Stop();

private:
    static DWORD WINAPI Main(void* self);

    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    DWORD thread_id_ = 0;
    std::shared_ptr<WebView> view_;
};

// Polls `done` every few milliseconds, at most `timeout_ms`.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);

// The stand-in's state, parsed (null without a stand-in).
nlohmann::json Snapshot();

}  // namespace tavorn::testing
