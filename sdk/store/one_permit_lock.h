#pragma once
// A lock with one permit that any thread may give back, not only the one that took
// it. Built on a mutex and a condition variable: this toolchain's binary semaphore
// can miss a release and leave its waiter asleep for good.
#include <condition_variable>
#include <mutex>

namespace tavorn {

class OnePermitLock {
public:
    OnePermitLock() = default;
    OnePermitLock(const OnePermitLock&) = delete;
    OnePermitLock& operator=(const OnePermitLock&) = delete;

    // Waits until the permit is free, then takes it.
    void acquire() {
        std::unique_lock<std::mutex> lock(mu_);
        freed_.wait(lock, [this] { return free_; });
        free_ = false;
    }

    // Gives the permit back; the caller need not be the thread that took it.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            free_ = true;
        }
        freed_.notify_one();
    }

private:
    std::mutex mu_;
    std::condition_variable freed_;
    bool free_ = true;
};

}  // namespace tavorn
