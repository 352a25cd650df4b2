#pragma once
// A queue of capacity one: a waiting thread takes the one element another thread
// puts. Later puts are dropped, so a result is delivered once.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace tavorn {

template <class T>
class OneElementQueue {
public:
    // False when an element was already put.
    bool Put(T value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (put_) return false;
            put_ = true;
            value_.emplace(std::move(value));
        }
        ready_.notify_all();
        return true;
    }

    // Blocks until the element is there and takes it.
    T Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return value_.has_value(); });
        T value = std::move(*value_);
        value_.reset();
        return value;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    bool put_ = false;
    std::optional<T> value_;
};

}  // namespace tavorn
