#pragma once
// An engine on a thread of the test's own, as a login window has it: the thread
// creates the engine, runs its loop and destroys it when the loop ends. The test
// reaches the engine only through webview_dispatch.
#include <windows.h>

#include <functional>

#include "sdk/common/webview/webview_c_api.h"

namespace tavorn::testing {

class EngineThread {
public:
    // Creates the engine (own window, no parent) and waits until construction
    // has ended. engine() is null when webview_create gave none.
    EngineThread();
    // Ends the loop on the engine's thread and waits for the thread.
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    webview_t engine() const { return engine_; }
    DWORD thread_id() const { return thread_id_; }

    // Runs `work` on the engine's thread and waits for it; false when it did not
    // run within the time limit.
    bool Run(const std::function<void(webview_t)>& work, DWORD timeout_ms = 10000);

private:
    static DWORD WINAPI Main(void* self);

    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    DWORD thread_id_ = 0;
    webview_t engine_ = nullptr;
};

// Polls `done` every few milliseconds, at most `timeout_ms`.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);

}  // namespace tavorn::testing
