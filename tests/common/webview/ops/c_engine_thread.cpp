#include "tests/common/webview/ops/c_engine_thread.h"

#include <memory>
#include <utility>

namespace tavorn::testing {
namespace {

void RunPosted(webview_t, void* arg) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
    (*work)();
}

}  // namespace

EngineThread::EngineThread() {
    runner_.Start({
        .make =
            [this] {
                engine_ = webview_create(0, nullptr, nullptr);
                return engine_ != nullptr;
            },
        .loop = [this] { webview_run(engine_); },
        .destroy = [this] { webview_destroy(engine_); },
        .post =
            [this](std::function<void()> work) {
                webview_dispatch(engine_, RunPosted, new std::function<void()>(std::move(work)));
            },
        .quit = [this] { webview_dispatch(engine_, [](webview_t w, void*) { webview_terminate(w); }, nullptr); },
    });
}

bool EngineThread::Run(const std::function<void(webview_t)>& work, DWORD timeout_ms) {
    if (!engine_) return false;
    webview_t w = engine_;
    return runner_.Run([w, work] { work(w); }, timeout_ms);
}

}  // namespace tavorn::testing
