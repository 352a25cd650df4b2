#include "sdk/common/model/worker_thread.h"

#include <windows.h>

#include <memory>

#include "sdk/common/model/win_handle.h"

namespace tavorn {
namespace {

// How long a worker waits for another job before it ends.
constexpr DWORD kIdleMilliseconds = 1000;

struct Job {
    std::function<void()> work;
    Job* next = nullptr;
};

// The queue of handed-over jobs. Plain system objects that need no clean-up: nothing
// here is destroyed while a worker may still use it, also at process exit.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_wake = CONDITION_VARIABLE_INIT;
Job* g_first = nullptr;
Job* g_last = nullptr;
int g_queued = 0;
int g_idle = 0;  // workers waiting for a job; each queued job has one of its own

void Run(Job& job) {
    try {
        job.work();
    } catch (...) {
    }
}

// The next queued job, or none once the worker has been idle long enough. The job
// that just ran is destroyed only after the wait: right after its report the worker
// frees nothing and takes no lock but the queue's, so a process that ends then finds
// it asleep.
std::unique_ptr<Job> WaitForJob(std::unique_ptr<Job>& finished) {
    AcquireSRWLockExclusive(&g_lock);
    ++g_idle;
    while (!g_first) {
        if (!SleepConditionVariableSRW(&g_wake, &g_lock, kIdleMilliseconds, 0) && !g_first) break;
    }
    --g_idle;
    Job* job = g_first;
    if (job) {
        g_first = job->next;
        if (!g_first) g_last = nullptr;
        --g_queued;
    }
    ReleaseSRWLockExclusive(&g_lock);
    finished.reset();
    return std::unique_ptr<Job>(job);
}

// Runs jobs until the worker has been idle long enough.
void ServeJobs(std::unique_ptr<Job> job) {
    std::unique_ptr<Job> finished;
    for (; job; job = WaitForJob(finished)) {
        Run(*job);
        finished = std::move(job);
    }
}

struct ThreadStart {
    std::function<void()> work;
    HMODULE module = nullptr;
};

DWORD WINAPI ThreadMain(void* param) {
    HMODULE module = nullptr;
    {
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(param));
        module = start->module;
        try {
            start->work();
        } catch (...) {
        }
    }
    // Drops this thread's module reference only once nothing of the module runs.
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

// Hands the job to an idle worker that has no job waiting for it yet.
bool HandToIdleWorker(std::unique_ptr<Job>& job) {
    AcquireSRWLockExclusive(&g_lock);
    const bool handed = g_idle > g_queued;
    if (handed) {
        Job* raw = job.release();
        if (g_last) g_last->next = raw;
        else g_first = raw;
        g_last = raw;
        ++g_queued;
        WakeConditionVariable(&g_wake);
    }
    ReleaseSRWLockExclusive(&g_lock);
    return handed;
}

}  // namespace

bool StartOwnThread(std::function<void()> work) noexcept {
    try {
        auto start = std::make_unique<ThreadStart>();
        start->work = std::move(work);
        ModuleHandle module;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ThreadMain), module.put());
        start->module = module.get();
        const KernelHandle thread(CreateThread(nullptr, 0, ThreadMain, start.get(), 0, nullptr));
        if (!thread) return false;
        // From here the thread owns both.
        start.release();
        module.release();
        return true;
    } catch (...) {
        return false;
    }
}

bool StartWorker(std::function<void()> work) noexcept {
    try {
        auto job = std::make_unique<Job>();
        job->work = std::move(work);
        if (HandToIdleWorker(job)) return true;
        return StartOwnThread([first = std::move(job->work)]() mutable {
            auto first_job = std::make_unique<Job>();
            first_job->work = std::move(first);
            ServeJobs(std::move(first_job));
        });
    } catch (...) {
        return false;
    }
}

int IdleWorkerCount() noexcept {
    AcquireSRWLockShared(&g_lock);
    const int idle = g_idle - g_queued;
    ReleaseSRWLockShared(&g_lock);
    return idle;
}

}  // namespace tavorn
