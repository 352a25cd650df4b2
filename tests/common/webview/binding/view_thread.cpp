#include "tests/common/webview/binding/view_thread.h"

#include <utility>

namespace tavorn::testing {

ViewThread::ViewThread() {
    runner_.Start({
        .make =
            [this] {
                view_ = NewWebView(false, nullptr, nullptr);
                has_engine_ = view_->Window() != nullptr;  // the view's own thread may ask
                return view_ != nullptr;
            },
        .loop = [this] { view_->Run(); },
        .destroy = [this] { view_->Destroy(); },
        .post = [this](std::function<void()> work) { view_->Dispatch(std::move(work)); },
        .quit =
            [this] {
                std::shared_ptr<WebView> view = view_;
                view->Dispatch([view] { view->Terminate(); });
            },
    });
}

bool ViewThread::Run(std::function<void()> work, DWORD timeout_ms) {
    if (!view_) return false;
    return runner_.Run(std::move(work), timeout_ms);
}

}  // namespace tavorn::testing
