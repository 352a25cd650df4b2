#pragma once
// Engines on threads of the test's own, as a login window has them, and the
// stand-in runtime's records. Every wait is bounded: a stuck loop is ended by a
// watchdog and the test fails instead of hanging.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/win32_edge_engine.h"
#include "standins/webview2/standin_browser_hooks.h"

namespace tavorn::testing {

inline constexpr DWORD kWatchdogMs = 20000;

// Runs `body` on a new thread that has a message queue. A timer on that thread
// posts WM_QUIT after kWatchdogMs, which ends any loop body runs. False when the
// watchdog fired or the thread did not end in time.
bool RunOnOwnThread(const std::function<void()>& body);

// Polls `done` every few milliseconds, at most `timeout_ms`.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);

// Pumps the calling thread's messages until `done` or `timeout_ms`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);

// One engine (own window) constructed on its own thread, whose loop runs until
// the object goes; the engine is destroyed on that thread after its loop.
class LiveEngine {
public:
    explicit LiveEngine(bool debug = false);
    ~LiveEngine();
    LiveEngine(const LiveEngine&) = delete;
    LiveEngine& operator=(const LiveEngine&) = delete;

    webview::detail::win32_edge_engine* engine() const { return engine_; }
    DWORD thread_id() const { return thread_id_; }
    // Runs `work` on the engine's thread through dispatch and waits for it.
    bool Do(const std::function<void(webview::detail::win32_edge_engine&)>& work);
    // The value run() returned; valid after the loop ended.
    int run_result() const { return run_result_; }
    bool WaitForLoopEnd(DWORD timeout_ms = 10000);

private:
    static DWORD WINAPI Main(void* self);

    bool debug_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    HANDLE loop_ended_ = nullptr;
    DWORD thread_id_ = 0;
    webview::detail::win32_edge_engine* engine_ = nullptr;
    int run_result_ = -2;
};

// The stand-in's hooks, found (and kept loaded) for the whole test.
const standin::Hooks& Hooks();
nlohmann::json Snapshot();
// The latest browser's record, or an empty object.
nlohmann::json LatestBrowser();

}  // namespace tavorn::testing
