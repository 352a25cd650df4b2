#pragma once
// Bounds bursts of identical lines: per level and message, within each second the
// first 100 lines pass, then every 100th.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "sdk/common/log/log.h"

namespace tavorn::log {

class Sampler {
public:
    static constexpr std::uint64_t kFirst = 100;
    static constexpr std::uint64_t kThereafter = 100;
    static constexpr auto kTick = std::chrono::seconds(1);

    bool Allow(Level level, std::string_view message, std::chrono::steady_clock::time_point now);

private:
    struct Counter {
        std::uint64_t count = 0;
        std::chrono::steady_clock::time_point reset_at{};
    };
    // A fixed table keeps memory flat however many distinct messages pass; messages
    // sharing a slot share its count.
    static constexpr size_t kSlots = 4096;
    static constexpr size_t kLevels = 4;

    std::mutex mutex_;
    std::array<Counter, kSlots * kLevels> counters_{};
};

}  // namespace tavorn::log
