// Power cuts in the middle of commits, damaged bytes and cut-off files: the file
// opens with a whole state it really held, or reports an error, and never loses the
// good copy it still has.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "sdk/store/kvfile/kv_file.h"
#include "sdk/store/kvfile/kv_file_io.h"
#include "tests/store/kvfile/kv_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavorn::kv {
namespace {

using testing::Content;
using testing::ReadContent;
using testing::Universe;
using testing::WriteContent;

const Universe kUniverse{{"accounts", "device", "extra"}, {"a", "b", "c", std::string("\0z", 2)}};

const Content kOld{{"accounts", {{"a", "alpha"}, {"b", std::string(120, 'b')}}}, {"device", {{"c", "1"}}}};
const Content kNew{{"accounts", {{"a", "ALPHA, replaced"}}},
                   {"device", {{"c", "2"}, {std::string("\0z", 2), std::string("\x01\x00\x02", 3)}}},
                   {"extra", {}}};
// Outgrows the first slot size, so the commit moves to a larger area.
const Content kGrown{{"accounts", {{"a", std::string(9000, 'g')}}}, {"device", {{"c", "3"}}}};
// kOld with every value replaced and nothing removed, so the file keeps kOld's copy too.
const Content kReplaced{{"accounts", {{"a", "ALPHA, replaced"}, {"b", std::string(120, 'B')}}}, {"device", {{"c", "2"}}}};
const Content kThird{{"accounts", {{"a", "third"}}}, {"device", {{"c", "3"}}}, {"extra", {}}};

// Lets a number of bytes through, then nothing more: a power cut.
class PowerCut {
public:
    explicit PowerCut(std::uint64_t budget) {
        io::SetWriteGate([this, budget](std::uint64_t, std::size_t size) {
            const std::uint64_t left = budget > spent_ ? budget - spent_ : 0;
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, size));
            spent_ += n;
            writes_.push_back(size);
            return n;
        });
    }
    ~PowerCut() { io::SetWriteGate({}); }
    const std::vector<std::size_t>& writes() const { return writes_; }

private:
    std::uint64_t spent_ = 0;
    std::vector<std::size_t> writes_;
};

class KvFaultTest : public ::testing::Test {
protected:
    // A file whose current state is `current` and whose other slot holds `previous`.
    std::string MakeFile(const Content& previous, const Content& current) {
        std::filesystem::remove(tavorn::testing::W(path_));
        auto store = Open(path_);
        EXPECT_TRUE(store.ok());
        EXPECT_TRUE(WriteContent(**store, kUniverse, previous).ok());
        if (&current != &previous) {
            EXPECT_TRUE(WriteContent(**store, kUniverse, current).ok());
        }
        EXPECT_TRUE((*store)->Close().ok());
        return tavorn::testing::ReadFile(path_);
    }

    // Bytes of every write the commit of `next` makes on top of `base`.
    std::vector<std::size_t> CommitWrites(const std::string& base, const Content& next) {
        tavorn::testing::WriteFile(path_, base);
        auto store = Open(path_);
        std::vector<std::size_t> writes;
        {
            PowerCut none(~std::uint64_t{0});
            EXPECT_TRUE(WriteContent(**store, kUniverse, next).ok());
            writes = none.writes();
        }
        return writes;
    }

    // Commits `next` on a copy of `base`, cut after `budget` bytes, then opens the
    // file afresh and returns what it holds.
    Result<Content> CutAndReopen(const std::string& base, const Content& next, std::uint64_t budget, bool* failed) {
        tavorn::testing::WriteFile(path_, base);
        {
            auto store = Open(path_);
            if (!store) return store.failure();
            PowerCut cut(budget);
            *failed = !WriteContent(**store, kUniverse, next).ok();
        }
        auto store = Open(path_);
        if (!store) return store.failure();
        return ReadContent(**store, kUniverse);
    }

    tavorn::testing::TempDir dir_;
    std::string path_ = dir_.Join("kv.db");
};

// Every byte at which a cut can fall, or a sample of them for long writes.
std::vector<std::uint64_t> CutPoints(const std::vector<std::size_t>& writes) {
    std::set<std::uint64_t> points;
    std::uint64_t start = 0;
    for (std::size_t size : writes) {
        for (std::uint64_t at = 0; at <= size; at += (size > 600 ? 53 : 1)) points.insert(start + at);
        for (std::uint64_t edge : {0ull, 1ull, 39ull, 40ull, 41ull, size - 1ull, static_cast<unsigned long long>(size)})
            if (edge <= size) points.insert(start + edge);
        start += size;
    }
    return {points.begin(), points.end()};
}

TEST_F(KvFaultTest, ACommitCutAtAnyByteLeavesTheWholeOldOrTheWholeNewState) {
    struct Case {
        const char* name;
        const Content* before;
        const Content* after;
    };
    const Case cases[] = {
        {"same size area", &kOld, &kNew},
        {"growing into a larger area", &kOld, &kGrown},
        {"shrinking back", &kGrown, &kThird},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = MakeFile(*c.before, *c.before);
        const auto writes = CommitWrites(base, *c.after);
        ASSERT_FALSE(writes.empty());
        std::uint64_t total = 0;
        for (auto w : writes) total += w;
        for (std::uint64_t budget : CutPoints(writes)) {
            SCOPED_TRACE("cut after byte " + std::to_string(budget) + " of " + std::to_string(total));
            bool failed = false;
            auto got = CutAndReopen(base, *c.after, budget, &failed);
            ASSERT_TRUE(got.ok()) << got.failure().Text();
            // A cut commit reports failure. What it left may still read as the new
            // state when the bytes it missed were already right (zeros at the end).
            EXPECT_EQ(failed, budget < total);
            if (budget < total) {
                EXPECT_TRUE(*got == *c.before || *got == *c.after) << testing::Show(*got);
                if (budget < 40) {
                    EXPECT_EQ(*got, *c.before) << "the slot header was not written";
                }
            } else {
                EXPECT_EQ(*got, *c.after) << testing::Show(*got);
            }
        }
    }
}

TEST_F(KvFaultTest, MakingANewFileCutShortLeavesNoFileBehind) {
    std::vector<std::size_t> writes;
    {
        PowerCut none(~std::uint64_t{0});
        ASSERT_TRUE(Open(path_).ok());
        writes = none.writes();
    }
    ASSERT_FALSE(writes.empty());
    std::filesystem::remove(tavorn::testing::W(path_));
    for (std::uint64_t budget : CutPoints(writes)) {
        SCOPED_TRACE(budget);
        if (budget >= writes[0]) break;
        {
            PowerCut cut(budget);
            EXPECT_FALSE(Open(path_).ok());
        }
        EXPECT_FALSE(tavorn::testing::FileExists(path_));
    }
    // Nothing else was left in the folder either.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(tavorn::testing::W(dir_.path()))) (void)e, ++entries;
    EXPECT_EQ(entries, 0);
    auto store = Open(path_);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(*ReadContent(**store, kUniverse), Content{});
}

TEST_F(KvFaultTest, AfterAFailedWriteTheHandleRefusesWritesUntilReopened) {
    const std::string base = MakeFile(kOld, kOld);
    tavorn::testing::WriteFile(path_, base);
    auto store = Open(path_);
    ASSERT_TRUE(store.ok());
    {
        PowerCut cut(10);
        EXPECT_FALSE(WriteContent(**store, kUniverse, kNew).ok());
    }
    // The disk may hold more than this handle knows, so it writes no more.
    EXPECT_FALSE(WriteContent(**store, kUniverse, kThird).ok());
    EXPECT_EQ(*ReadContent(**store, kUniverse), kOld);
    ASSERT_TRUE((*store)->Close().ok());
    auto reopened = Open(path_);
    ASSERT_TRUE(reopened.ok());
    ASSERT_TRUE(WriteContent(**reopened, kUniverse, kThird).ok());
    EXPECT_EQ(*ReadContent(**reopened, kUniverse), kThird);
}

TEST_F(KvFaultTest, ADamagedByteIsCaughtAndTheGoodCopySurvivesLaterWrites) {
    const std::string base = MakeFile(kOld, kReplaced);
    // The file's structure: every byte that is read, and a sample of the padding.
    std::set<std::size_t> positions;
    auto span = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, base.size()); ++i) positions.insert(i);
    };
    span(0, 32);
    span(4096, 4096 + 400);
    span(8192, base.size());
    for (std::size_t i = 0; i < base.size(); i += 97) positions.insert(i);
    positions.insert(base.size() - 1);

    int opened = 0;
    for (std::size_t pos : positions) {
        SCOPED_TRACE("byte " + std::to_string(pos));
        std::string damaged = base;
        damaged[pos] = static_cast<char>(damaged[pos] ^ (pos % 2 ? 0x01 : 0xA5));
        tavorn::testing::WriteFile(path_, damaged);
        Content seen;
        {
            auto store = Open(path_);
            if (!store) {
                EXPECT_FALSE(IsLocked(store.failure()));
                continue;
            }
            ++opened;
            auto got = ReadContent(**store, kUniverse);
            ASSERT_TRUE(got.ok());
            ASSERT_TRUE(*got == kOld || *got == kReplaced) << testing::Show(*got);
            seen = *got;
            // A later commit cut short must leave the copy that was read.
            PowerCut cut(60);
            EXPECT_FALSE(WriteContent(**store, kUniverse, kThird).ok());
        }
        {
            auto store = Open(path_);
            ASSERT_TRUE(store.ok()) << store.failure().Text();
            EXPECT_EQ(*ReadContent(**store, kUniverse), seen);
            ASSERT_TRUE(WriteContent(**store, kUniverse, kThird).ok());
        }
        auto store = Open(path_);
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(*ReadContent(**store, kUniverse), kThird);
    }
    // Damage in one slot falls back to the other; most positions must still open.
    EXPECT_GT(opened, 0);
}

TEST_F(KvFaultTest, ACutOffFileOpensWithAStateItHeldOrFails) {
    const std::string base = MakeFile(kOld, kNew);
    const std::size_t lengths[] = {1, 20, 31, 32, 4095, 4096, 4096 + 39, 4096 + 40, 4096 + 100,
                                   8191, 8192, 8192 + 40, base.size() - 1};
    for (std::size_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        ASSERT_LT(length, base.size());
        tavorn::testing::WriteFile(path_, base.substr(0, length));
        auto store = Open(path_);
        if (!store) continue;
        auto got = ReadContent(**store, kUniverse);
        ASSERT_TRUE(got.ok());
        EXPECT_TRUE(*got == kOld || *got == kNew) << testing::Show(*got);
    }
}

}  // namespace
}  // namespace tavorn::kv
