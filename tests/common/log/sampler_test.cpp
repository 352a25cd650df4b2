#include "sdk/common/log/sampler.h"

#include <gtest/gtest.h>

#include <string>

namespace tavorn::log {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

int CountAllowed(Sampler& sampler, Level level, const std::string& message, int lines, steady_clock::time_point now) {
    int allowed = 0;
    for (int i = 0; i < lines; ++i) allowed += sampler.Allow(level, message, now) ? 1 : 0;
    return allowed;
}

TEST(SamplerTest, BurstOfIdenticalLinesKeepsFirstHundredThenEveryHundredth) {
    const auto now = steady_clock::now();
    struct Case {
        int lines;
        int allowed;
    };
    for (const Case& c : {Case{100, 100}, Case{101, 100}, Case{199, 100}, Case{200, 101}, Case{250, 101},
                          Case{300, 102}, Case{1000, 109}}) {
        Sampler sampler;
        EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "[network] same", c.lines, now), c.allowed) << c.lines;
    }
}

TEST(SamplerTest, CountsAreKeptPerMessageAndLevel) {
    Sampler sampler;
    const auto now = steady_clock::now();
    EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "a", 150, now), 100);
    EXPECT_EQ(CountAllowed(sampler, Level::kWarn, "a", 150, now), 100);
    EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "b", 150, now), 100);
    int distinct = 0;
    for (int i = 0; i < 1000; ++i) distinct += sampler.Allow(Level::kError, "line " + std::to_string(i), now) ? 1 : 0;
    EXPECT_EQ(distinct, 1000);
}

TEST(SamplerTest, NextSecondStartsAFreshCount) {
    Sampler sampler;
    const auto start = steady_clock::now();
    EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "m", 150, start), 100);
    EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "m", 50, start + milliseconds(999)), 1);  // line 200
    EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "m", 150, start + milliseconds(1000)), 100);
}

}  // namespace
}  // namespace tavorn::log
