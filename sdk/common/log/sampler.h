#pragma once
// Bounds bursts of identical lines: per level and message, within each second the
// first 100 lines pass, then every 100th.
//
// Each distinct message has a count of its own, keyed by its whole text, so two
// messages never share one. Memory is bounded: within one second at most
// kMaxMessages distinct messages holding at most kMaxTextBytes of text are counted
// (about 1.5 MiB with the tables' own nodes). Lines beyond that bound pass
// uncounted until the second ends; the table is then emptied whole, so no message
// is ever dropped for want of room.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/common/log/log.h"

namespace tavorn::log {

class Sampler {
public:
    static constexpr std::uint64_t kFirst = 100;
    static constexpr std::uint64_t kThereafter = 100;
    static constexpr auto kTick = std::chrono::seconds(1);
    static constexpr std::size_t kMaxMessages = 4096;
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;

    bool Allow(Level level, std::string_view message, std::chrono::steady_clock::time_point now);

    // What the table holds now: distinct messages counted and the bytes of their text.
    struct Footprint {
        std::size_t messages = 0;
        std::size_t textBytes = 0;
    };
    Footprint Held();

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using Counts = std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>>;
    static constexpr std::size_t kLevels = 4;

    std::mutex mutex_;
    std::array<Counts, kLevels> counts_;
    std::chrono::steady_clock::time_point window_end_{};
    bool window_open_ = false;
    Footprint held_;
};

}  // namespace tavorn::log
