#include "tests/support/engine_thread_runner.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace tavorn::testing {
namespace {

constexpr DWORD kThreadWaitMs = 30000;

thread_local bool watchdog_fired = false;

void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
    watchdog_fired = true;
    PostQuitMessage(0);
}

// Gives the calling thread its message queue, then the watchdog's timer.
UINT_PTR StartWatchdog(DWORD ms) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    return SetTimer(nullptr, 0, ms, &Watchdog);
}

struct ThreadCall {
    std::function<void()> body;
    bool fired = false;
};

DWORD WINAPI ThreadMain(void* param) {
    auto* call = static_cast<ThreadCall*>(param);
    const UINT_PTR timer = StartWatchdog(kWatchdogMs);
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
        if (done()) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

EngineThreadRunner::~EngineThreadRunner() {
    if (!Stop()) std::abort();
    if (ready_ != nullptr) CloseHandle(ready_);
}

bool EngineThreadRunner::Start(Steps steps) {
    if (thread_ != nullptr) return false;
    steps_ = std::move(steps);
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &Main, this, 0, &thread_id_);
    if (thread_ == nullptr) return false;
    WaitForSingleObject(ready_, kThreadWaitMs);
    std::lock_guard<std::mutex> lock(open_mutex_);
    return made_;
}

DWORD WINAPI EngineThreadRunner::Main(void* param) {
    auto* self = static_cast<EngineThreadRunner*>(param);
    // Longer than any test's own waits, so that it only ever ends a stuck loop.
    const UINT_PTR timer = StartWatchdog(kWatchdogMs * 3);
    const bool made = self->steps_.make();
    {
        std::lock_guard<std::mutex> lock(self->open_mutex_);
        self->made_ = made;
        self->open_ = made;
    }
    SetEvent(self->ready_);
    if (made) {
        self->steps_.loop();
        {
            std::lock_guard<std::mutex> lock(self->open_mutex_);
            self->open_ = false;
        }
        self->steps_.destroy();
    }
    KillTimer(nullptr, timer);
    return 0;
}

bool EngineThreadRunner::Run(std::function<void()> work, DWORD timeout_ms) {
    // Shared with the work item, so that a late run after a timed-out wait touches nothing freed.
    struct Done {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ~Done() { CloseHandle(event); }
    };
    auto done = std::make_shared<Done>();
    {
        std::lock_guard<std::mutex> lock(open_mutex_);
        if (!open_ || !steps_.post) return false;
        steps_.post([done, work = std::move(work)] {
            work();
            SetEvent(done->event);
        });
    }
    return WaitForSingleObject(done->event, timeout_ms) == WAIT_OBJECT_0;
}

bool EngineThreadRunner::WaitEnded(DWORD timeout_ms) {
    return thread_ == nullptr || WaitForSingleObject(thread_, timeout_ms) == WAIT_OBJECT_0;
}

bool EngineThreadRunner::Stop() {
    if (thread_ == nullptr) return true;
    {
        std::lock_guard<std::mutex> lock(open_mutex_);
        if (open_) {
            if (steps_.quit) {
                steps_.quit();
            } else {
                PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
            }
        }
    }
    if (WaitForSingleObject(thread_, kThreadWaitMs) != WAIT_OBJECT_0) return false;
    CloseHandle(thread_);
    thread_ = nullptr;
    return true;
}

}  // namespace tavorn::testing
