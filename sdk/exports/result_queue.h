#pragma once
// The one place through which an operation hands its result to the export waiting
// for it. The producer never waits; a second result, or one that arrives after the
// export has taken its result and closed the queue, is dropped.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavorn {

template <class T>
class OneResultQueue {
public:
    // False when the place was taken already or the queue is closed; `value` is then
    // destroyed by the caller.
    bool Put(T value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_ || filled_) return false;
            value_.emplace(std::move(value));
            filled_ = true;
        }
        ready_.notify_one();
        return true;
    }

    // Blocks until a value has been put.
    T Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return value_.has_value(); });
        T out = std::move(*value_);
        value_.reset();
        return out;
    }

    void Close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        value_.reset();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<T> value_;
    bool filled_ = false;  // stays set after Take, so a late second result is dropped
    bool closed_ = false;
};

// Shared by the waiting export and every callback that may still report.
template <class T>
using ResultQueueRef = std::shared_ptr<OneResultQueue<T>>;

}  // namespace tavorn
