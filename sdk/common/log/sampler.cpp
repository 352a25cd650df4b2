#include "sdk/common/log/sampler.h"

namespace tavorn::log {
namespace {

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

bool Sampler::Allow(Level level, std::string_view message, std::chrono::steady_clock::time_point now) {
    const size_t slot = static_cast<size_t>(level) * kSlots + static_cast<size_t>(Fnv1a(message) % kSlots);
    std::lock_guard lock(mutex_);
    Counter& counter = counters_[slot];
    if (counter.count == 0 || now >= counter.reset_at) {
        counter.count = 0;
        counter.reset_at = now + kTick;
    }
    const std::uint64_t n = ++counter.count;
    return n <= kFirst || (n - kFirst) % kThereafter == 0;
}

}  // namespace tavorn::log
