#include "tests/common/webview/binding/view_thread.h"

namespace tavorn::testing {

ViewThread::ViewThread() {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Main, this, 0, &thread_id_);
    if (thread_) WaitForSingleObject(ready_, 30000);
}

ViewThread::~ViewThread() {
    Stop();
    CloseHandle(ready_);
}

void ViewThread::Stop() {
    if (!thread_) return;
    if (view_) {
        std::shared_ptr<WebView> view = view_;
        view->Dispatch([view] { view->Terminate(); });
    }
    WaitForSingleObject(thread_, 30000);
    CloseHandle(thread_);
    thread_ = nullptr;
}

DWORD WINAPI ViewThread::Main(void* self) {
    auto* t = static_cast<ViewThread*>(self);
    std::shared_ptr<WebView> view = NewWebView(false, nullptr, nullptr);
    t->view_ = view;
    SetEvent(t->ready_);
    view->Run();
    view->Destroy();
    return 0;
}

bool ViewThread::Run(std::function<void()> work, DWORD timeout_ms) {
    if (!view_) return false;
    // Shared with the work item, so a late run after a timed-out wait touches nothing freed.
    struct Done {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ~Done() { CloseHandle(event); }
    };
    auto done = std::make_shared<Done>();
    view_->Dispatch([done, work = std::move(work)] {
        work();
        SetEvent(done->event);
    });
    return WaitForSingleObject(done->event, timeout_ms) == WAIT_OBJECT_0;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        Sleep(5);
    }
    return true;
}

nlohmann::json Snapshot() {
    static standin::Hooks hooks = standin::LoadHooks();
    std::string text = hooks.SnapshotText();
    if (text.empty()) return nullptr;
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace tavorn::testing
