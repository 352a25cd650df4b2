#pragma once
// Engines on threads of the test's own, as a login window has them: the thread
// makes the engine, runs its loop and destroys it there when the loop ends; the
// test reaches it only through a posting function. Every wait is bounded: a
// stuck loop is ended by a watchdog and the test fails instead of hanging.
#include <windows.h>

#include <functional>
#include <mutex>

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

// One thread that owns one engine-like object from making to destroying.
class EngineThreadRunner {
public:
    struct Steps {
        // On the new thread; false when nothing could be made (no loop runs then).
        std::function<bool()> make;
        // The thread's loop; returns when it ends.
        std::function<void()> loop;
        // On the same thread after the loop.
        std::function<void()> destroy;
        // Hands work to the loop from any thread; empty when Run is not used.
        std::function<void(std::function<void()>)> post;
        // Asks the loop to end from another thread; empty: WM_QUIT to the thread.
        std::function<void()> quit;
    };

    EngineThreadRunner() = default;
    // Stops, and ends the process when the thread did not end: it still uses this.
    ~EngineThreadRunner();
    EngineThreadRunner(const EngineThreadRunner&) = delete;
    EngineThreadRunner& operator=(const EngineThreadRunner&) = delete;

    // Starts the thread and waits until `make` returned; its value, or false.
    bool Start(Steps steps);
    bool made() const { return made_; }
    DWORD thread_id() const { return thread_id_; }

    // Runs `work` on the thread through `post` and waits for it; false when
    // nothing was made, the loop has ended or the work did not run in time.
    bool Run(std::function<void()> work, DWORD timeout_ms = 10000);

    // Ends the loop unless it already ended, and waits for the thread; false when
    // the thread did not end in time.
    bool Stop();

    // Waits for the thread to end by itself (nothing is sent to its loop); false
    // when it is still running after `timeout_ms`.
    bool WaitEnded(DWORD timeout_ms = 10000);

private:
    static DWORD WINAPI Main(void* self);

    Steps steps_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    DWORD thread_id_ = 0;
    bool made_ = false;
    // Held while posting, and by the thread when its loop ended, so that nothing
    // is posted to an object being destroyed.
    std::mutex open_mutex_;
    bool open_ = false;
};

}  // namespace tavorn::testing
