#include "tests/common/webview/ops/engine_thread.h"

#include <memory>

namespace tavorn::testing {

namespace {

// Shared between the waiting test and the work item, so that a late run after a
// timed-out wait touches nothing freed.
struct PendingWork {
    std::function<void(webview_t)> work;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~PendingWork() { CloseHandle(done); }
};

void RunPending(webview_t w, void* arg) {
    std::unique_ptr<std::shared_ptr<PendingWork>> pending(static_cast<std::shared_ptr<PendingWork>*>(arg));
    (*pending)->work(w);
    SetEvent((*pending)->done);
}

void Quit(webview_t w, void*) { webview_terminate(w); }

}  // namespace

EngineThread::EngineThread() {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Main, this, 0, &thread_id_);
    if (thread_) WaitForSingleObject(ready_, 30000);
}

EngineThread::~EngineThread() {
    if (thread_) {
        if (engine_) webview_dispatch(engine_, Quit, nullptr);
        WaitForSingleObject(thread_, 30000);
        CloseHandle(thread_);
    }
    CloseHandle(ready_);
}

DWORD WINAPI EngineThread::Main(void* self) {
    auto* t = static_cast<EngineThread*>(self);
    webview_t w = webview_create(0, nullptr, nullptr);
    t->engine_ = w;
    SetEvent(t->ready_);
    if (!w) return 0;
    webview_run(w);
    webview_destroy(w);
    return 0;
}

bool EngineThread::Run(const std::function<void(webview_t)>& work, DWORD timeout_ms) {
    if (!engine_) return false;
    auto pending = std::make_shared<PendingWork>();
    pending->work = work;
    webview_dispatch(engine_, RunPending, new std::shared_ptr<PendingWork>(pending));
    return WaitForSingleObject(pending->done, timeout_ms) == WAIT_OBJECT_0;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        Sleep(5);
    }
    return true;
}

}  // namespace tavorn::testing
