#include "sdk/common/log/sampler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Every distinct message has its own exact count: with 3,000 messages of 150 lines
// each, every message keeps exactly its first 100 lines, however the texts hash.
TEST(SamplerTest, DistinctMessagesNeverShareACount) {
    Sampler sampler;
    const auto now = steady_clock::now();
    constexpr int kMessages = 3000;
    std::vector<int> allowed(kMessages, 0);
    for (int round = 0; round < 150; ++round)
        for (int m = 0; m < kMessages; ++m)
            allowed[m] += sampler.Allow(Level::kInfo, "[network] line " + std::to_string(m), now) ? 1 : 0;
    for (int m = 0; m < kMessages; ++m) ASSERT_EQ(allowed[m], 100) << "message " << m;

    // A hot line does not silence one it has never met.
    EXPECT_EQ(CountAllowed(sampler, Level::kInfo, "[network] hot", 10000, now), 199);
    EXPECT_TRUE(sampler.Allow(Level::kInfo, "[network] quiet", now));
}

// Within one second at most kMaxMessages messages and kMaxTextBytes of text are held;
// what does not fit is written, uncounted, and the next second starts empty.
TEST(SamplerTest, MemoryStaysWithinItsBound) {
    Sampler sampler;
    const auto now = steady_clock::now();
    const std::string padding(300, 'x');
    for (int m = 0; m < 20000; ++m)
        ASSERT_TRUE(sampler.Allow(static_cast<Level>(m % 4), padding + std::to_string(m), now)) << m;
    Sampler::Footprint held = sampler.Held();
    EXPECT_LE(held.messages, Sampler::kMaxMessages);
    EXPECT_LE(held.textBytes, Sampler::kMaxTextBytes);
    EXPECT_GT(held.messages, 0u);

    // A line too long to be held is written all the same.
    const std::string huge(Sampler::kMaxTextBytes + 1, 'y');
    Sampler fresh;
    EXPECT_EQ(CountAllowed(fresh, Level::kError, huge, 300, now), 300);
    EXPECT_EQ(fresh.Held().textBytes, 0u);

    // Messages that arrive once the table is full pass uncounted until the second ends.
    Sampler full;
    for (size_t m = 0; m < Sampler::kMaxMessages; ++m) full.Allow(Level::kInfo, "m" + std::to_string(m), now);
    EXPECT_EQ(full.Held().messages, Sampler::kMaxMessages);
    EXPECT_EQ(CountAllowed(full, Level::kInfo, "late", 300, now), 300);
    EXPECT_EQ(CountAllowed(full, Level::kInfo, "late", 300, now + milliseconds(1000)), 102);
    EXPECT_EQ(full.Held().messages, 1u);
}

}  // namespace
}  // namespace tavorn::log
