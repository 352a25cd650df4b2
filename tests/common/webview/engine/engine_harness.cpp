#include "tests/common/webview/engine/engine_harness.h"

namespace tavorn::testing {

LiveEngine::LiveEngine(bool debug) {
    runner_.Start({
        .make =
            [this, debug] {
                engine_ = new webview::detail::win32_edge_engine(debug, nullptr, nullptr);
                return true;
            },
        .loop = [this] { engine_->run(); },
        .destroy = [this] { delete engine_; },
        .post = [this](std::function<void()> work) { engine_->dispatch(std::move(work)); },
        .quit = nullptr,  // WM_QUIT to the thread ends the engine's loop
    });
}

bool LiveEngine::Do(const std::function<void(webview::detail::win32_edge_engine&)>& work) {
    if (engine_ == nullptr) return false;
    auto* engine = engine_;
    return runner_.Run([engine, work] { work(*engine); });
}

}  // namespace tavorn::testing
