#include "sdk/common/log/sampler.h"

namespace tavorn::log {

bool Sampler::Allow(Level level, std::string_view message, std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!window_open_ || now >= window_end_) {
        for (auto& counts : counts_) counts.clear();
        held_ = {};
        window_open_ = true;
        window_end_ = now + kTick;
    }
    Counts& counts = counts_[static_cast<std::size_t>(level) % kLevels];
    auto it = counts.find(message);
    if (it == counts.end()) {
        if (held_.messages >= kMaxMessages || message.size() > kMaxTextBytes - held_.textBytes) return true;
        it = counts.emplace(std::string(message), 0).first;
        ++held_.messages;
        held_.textBytes += message.size();
    }
    const std::uint64_t n = ++it->second;
    return n <= kFirst || (n - kFirst) % kThereafter == 0;
}

Sampler::Footprint Sampler::Held() {
    std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace tavorn::log
