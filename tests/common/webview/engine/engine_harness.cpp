#include "tests/common/webview/engine/engine_harness.h"

namespace tavorn::testing {
namespace {

thread_local bool watchdog_fired = false;

void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
    watchdog_fired = true;
    PostQuitMessage(0);
}

struct ThreadCall {
    std::function<void()> body;
    bool fired = false;
};

DWORD WINAPI ThreadMain(void* param) {
    auto* call = static_cast<ThreadCall*>(param);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const UINT_PTR timer = SetTimer(nullptr, 0, kWatchdogMs, &Watchdog);
    call->body();
    KillTimer(nullptr, timer);
    call->fired = watchdog_fired;
    return 0;
}

}  // namespace

bool RunOnOwnThread(const std::function<void()>& body) {
    ThreadCall call{body};
    HANDLE thread = CreateThread(nullptr, 0, &ThreadMain, &call, 0, nullptr);
    if (thread == nullptr) return false;
    const DWORD waited = WaitForSingleObject(thread, kWatchdogMs * 2);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) std::abort();  // the thread still uses `call`: nothing safe is left
    return !call.fired;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        Sleep(5);
    }
    return true;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

LiveEngine::LiveEngine(bool debug) : debug_(debug) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    loop_ended_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &Main, this, 0, &thread_id_);
    if (thread_ != nullptr) WaitForSingleObject(ready_, kWatchdogMs);
}

LiveEngine::~LiveEngine() {
    if (thread_ != nullptr) {
        if (WaitForSingleObject(loop_ended_, 0) != WAIT_OBJECT_0) PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        if (WaitForSingleObject(thread_, kWatchdogMs) != WAIT_OBJECT_0) std::abort();
        CloseHandle(thread_);
    }
    CloseHandle(ready_);
    CloseHandle(loop_ended_);
}

DWORD WINAPI LiveEngine::Main(void* param) {
    auto* self = static_cast<LiveEngine*>(param);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const UINT_PTR timer = SetTimer(nullptr, 0, kWatchdogMs * 3, &Watchdog);
    auto* engine = new webview::detail::win32_edge_engine(self->debug_, nullptr, nullptr);
    self->engine_ = engine;
    SetEvent(self->ready_);
    self->run_result_ = engine->run();
    SetEvent(self->loop_ended_);
    delete engine;
    KillTimer(nullptr, timer);
    return 0;
}

bool LiveEngine::Do(const std::function<void(webview::detail::win32_edge_engine&)>& work) {
    if (engine_ == nullptr) return false;
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto* engine = engine_;
    engine_->dispatch([engine, work, done] {
        work(*engine);
        *done = true;
    });
    return WaitUntil([&] { return done->load(); });
}

bool LiveEngine::WaitForLoopEnd(DWORD timeout_ms) {
    return WaitForSingleObject(loop_ended_, timeout_ms) == WAIT_OBJECT_0;
}

const standin::Hooks& Hooks() {
    static const standin::Hooks hooks = [] {
        standin::Hooks h = standin::LoadHooks();
        // Held for the process, so the stand-in outlives every engine that frees it.
        if (h.module) {
            HMODULE pinned = nullptr;
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                               reinterpret_cast<LPCWSTR>(h.Reset), &pinned);
        }
        return h;
    }();
    return hooks;
}

nlohmann::json Snapshot() {
    const std::string text = Hooks().SnapshotText();
    return nlohmann::json::parse(text.empty() ? "{}" : text, nullptr, false);
}

nlohmann::json LatestBrowser() {
    const nlohmann::json snapshot = Snapshot();
    if (!snapshot.contains("browsers") || snapshot["browsers"].empty()) return nlohmann::json::object();
    return snapshot["browsers"].back();
}

}  // namespace tavorn::testing
