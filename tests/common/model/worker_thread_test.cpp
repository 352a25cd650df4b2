#include "sdk/common/model/worker_thread.h"

#include <windows.h>

#include <gtest/gtest.h>


namespace tavorn {
namespace {

// Bounds every wait of these tests; never reached when the workers behave.
constexpr DWORD kWaitMs = 10000;

struct Event {
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event() { CloseHandle(h); }
    void Set() const { SetEvent(h); }
    bool Wait() const { return WaitForSingleObject(h, kWaitMs) == WAIT_OBJECT_0; }
};

// A handle that shows when the calling thread has ended.
HANDLE ThisThread() {
    HANDLE thread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0);
    return thread;
}

bool WaitUntilIdle(int workers) {
    for (DWORD waited = 0; waited < kWaitMs; waited += 1) {
        if (IdleWorkerCount() == workers) return true;
        Sleep(1);
    }
    return false;
}

// A worker that has reported does not end there: it waits for the next job, which
// then runs on it, so a host exiting right after a result meets no ending thread.
TEST(Workers, AWorkerThatReportedTakesTheNextJob) {
    Event firstDone, secondDone;
    DWORD first = 0, second = 0;
    HANDLE firstThread = nullptr;
    ASSERT_TRUE(StartWorker([&] {
        first = GetCurrentThreadId();
        firstThread = ThisThread();
        firstDone.Set();
    }));
    ASSERT_TRUE(firstDone.Wait());
    ASSERT_TRUE(WaitUntilIdle(1)) << "the worker did not wait for more work";
    EXPECT_EQ(WaitForSingleObject(firstThread, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the worker ended";
    ASSERT_TRUE(StartWorker([&] {
        second = GetCurrentThreadId();
        secondDone.Set();
    }));
    ASSERT_TRUE(secondDone.Wait());
    EXPECT_EQ(second, first);
    CloseHandle(firstThread);
}

// Every job gets a worker of its own while the others are busy: a job that waits for
// a later one is not left queued behind it.
TEST(Workers, ABusyWorkerHoldsUpNoOtherJob) {
    Event later, earlierDone;
    ASSERT_TRUE(StartWorker([&] {
        if (later.Wait()) earlierDone.Set();
    }));
    ASSERT_TRUE(StartWorker([&] { later.Set(); }));
    EXPECT_TRUE(earlierDone.Wait());
}

// An exception out of a job ends there; the worker goes on with the next job.
TEST(Workers, AThrowingJobEndsThere) {
    Event done;
    ASSERT_TRUE(StartWorker([] { throw 1; }));
    ASSERT_TRUE(StartWorker([&] { done.Set(); }));
    EXPECT_TRUE(done.Wait());
}

// Work that needs a thread of its own gets a new one even while a worker is idle,
// and that thread ends with the work: nothing it leaves reaches another job.
TEST(Workers, OwnThreadTakesNoIdleWorkerAndEndsWithItsWork) {
    Event workerDone, ownDone;
    DWORD worker = 0, own = 0;
    HANDLE ownThread = nullptr;
    ASSERT_TRUE(StartWorker([&] {
        worker = GetCurrentThreadId();
        workerDone.Set();
    }));
    ASSERT_TRUE(workerDone.Wait());
    ASSERT_TRUE(WaitUntilIdle(1));
    ASSERT_TRUE(StartOwnThread([&] {
        own = GetCurrentThreadId();
        ownThread = ThisThread();
        ownDone.Set();
    }));
    ASSERT_TRUE(ownDone.Wait());
    EXPECT_NE(own, worker);
    ASSERT_NE(ownThread, nullptr);
    EXPECT_EQ(WaitForSingleObject(ownThread, kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0)) << "the thread lived on";
    CloseHandle(ownThread);
}

// An exception out of a thread's own work ends there.
TEST(Workers, AThrowingOwnThreadEndsThere) {
    Event done;
    ASSERT_TRUE(StartOwnThread([] { throw 1; }));
    ASSERT_TRUE(StartOwnThread([&] { done.Set(); }));
    EXPECT_TRUE(done.Wait());
}

}  // namespace
}  // namespace tavorn
