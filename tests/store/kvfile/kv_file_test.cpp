#include "sdk/store/kvfile/kv_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <thread>

#include "tests/store/kvfile/kv_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavorn::kv {
namespace {

using testing::Content;
using testing::MustOpen;
using testing::ReadContent;
using testing::Universe;

std::uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(tavorn::testing::W(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

class KvFileTest : public ::testing::Test {
protected:
    tavorn::testing::TempDir dir_{"-kv-\xC3\xA9t\xC3\xA9"};  // a non-ASCII folder name on purpose
    std::string path_ = dir_.Join("store.db");
};

TEST_F(KvFileTest, ArbitraryBytesRoundTripAcrossReopen) {
    const std::string binary_key("k\0\xFF\x01", 4);
    const std::string binary_value("\0\0v\xFE\n", 5);
    const std::string big(100000, '\x7F');  // outgrows the first slots
    const Universe u{{"one", std::string("\0b", 2)}, {binary_key, "plain", ""}};
    const Content content{{"one", {{binary_key, binary_value}, {"plain", big}}},
                          {std::string("\0b", 2), {{"", "empty key"}, {"plain", ""}}}};
    {
        auto store = MustOpen(path_);
        ASSERT_TRUE(store);
        ASSERT_TRUE(testing::WriteContent(*store, u, content).ok());
        auto now = ReadContent(*store, u);
        ASSERT_TRUE(now.ok());
        EXPECT_EQ(*now, content);
        ASSERT_TRUE(store->Close().ok());
    }
    auto store = MustOpen(path_);
    ASSERT_TRUE(store);
    auto again = ReadContent(*store, u);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, content) << testing::Show(*again);
}

TEST_F(KvFileTest, ReplaceAndDeleteAreDurable) {
    const Universe u{{"b"}, {"x", "y"}};
    {
        auto store = MustOpen(path_);
        ASSERT_TRUE(testing::WriteContent(*store, u, {{"b", {{"x", "1"}, {"y", "2"}}}}).ok());
        ASSERT_TRUE(Update(*store, [](Transaction& tx) -> Status {
                        Bucket* b = tx.GetBucket("b");
                        if (Status s = b->Put("x", "replaced"); !s) return s;
                        if (Status s = b->Delete("y"); !s) return s;
                        return b->Delete("never there");
                    }).ok());
    }
    auto store = MustOpen(path_);
    auto now = ReadContent(*store, u);
    ASSERT_TRUE(now.ok());
    EXPECT_EQ(*now, (Content{{"b", {{"x", "replaced"}}}}));
}

TEST_F(KvFileTest, RollbackAndFailedBodyLeaveNothing) {
    const Universe u{{"b", "new"}, {"x"}};
    auto store = MustOpen(path_);
    ASSERT_TRUE(testing::WriteContent(*store, u, {{"b", {{"x", "kept"}}}}).ok());

    // Explicit rollback, a destroyed open transaction, and a body that fails.
    {
        auto tx = store->BeginWrite();
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE((*(*tx)->CreateBucketIfNotExists("new"))->Put("x", "lost").ok());
        ASSERT_TRUE((*tx)->GetBucket("b")->Put("x", "lost").ok());
        (*tx)->Rollback();
        EXPECT_FALSE((*tx)->Commit().ok());
    }
    {
        auto tx = store->BeginWrite();
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE((*tx)->GetBucket("b")->Put("x", "lost").ok());
    }
    Status failed = Update(*store, [](Transaction& tx) -> Status {
        (void)tx.GetBucket("b")->Put("x", "lost");
        return Failure("body failed");
    });
    EXPECT_EQ(failed.failure().Text(), "body failed");

    auto now = ReadContent(*store, u);
    ASSERT_TRUE(now.ok());
    EXPECT_EQ(*now, (Content{{"b", {{"x", "kept"}}}}));
    ASSERT_TRUE(store->Close().ok());
    auto reopened = MustOpen(path_);
    EXPECT_EQ(*ReadContent(*reopened, u), (Content{{"b", {{"x", "kept"}}}}));
}

TEST_F(KvFileTest, ReadOnlyTransactionRefusesWritesAndMissingBucketsAreNull) {
    auto store = MustOpen(path_);
    ASSERT_TRUE(Update(*store, [](Transaction& tx) -> Status {
                    EXPECT_TRUE(tx.Writable());
                    EXPECT_EQ(tx.GetBucket("b"), nullptr);  // not made by a lookup
                    return (*tx.CreateBucketIfNotExists("b"))->Put("k", "v");
                }).ok());

    auto tx = store->BeginRead();
    ASSERT_TRUE(tx.ok());
    EXPECT_FALSE((*tx)->Writable());
    EXPECT_EQ((*tx)->GetBucket("missing"), nullptr);
    EXPECT_FALSE((*tx)->CreateBucketIfNotExists("missing").ok());
    EXPECT_FALSE((*tx)->CreateBucketIfNotExists("b").ok());
    Bucket* b = (*tx)->GetBucket("b");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->Put("k", "changed").ok());
    EXPECT_FALSE(b->Delete("k").ok());
    auto missing = b->Get("other");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
    EXPECT_EQ(b->Get("k")->value(), "v");
    EXPECT_TRUE((*tx)->Commit().ok());
    // An ended transaction answers nothing.
    EXPECT_FALSE(b->Get("k").ok());
    EXPECT_EQ((*tx)->GetBucket("b"), nullptr);
}

TEST_F(KvFileTest, ReaderKeepsItsSnapshotBesideAWriter) {
    auto store = MustOpen(path_);
    ASSERT_TRUE(Update(*store, [](Transaction& tx) { return (*tx.CreateBucketIfNotExists("b"))->Put("k", "old"); })
                    .ok());
    auto reader = store->BeginRead();
    ASSERT_TRUE(reader.ok());
    auto writer = store->BeginWrite();
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE((*writer)->GetBucket("b")->Put("k", "new").ok());
    // Uncommitted writes are invisible, and so is the commit to a reader begun before it.
    EXPECT_EQ((*reader)->GetBucket("b")->Get("k")->value(), "old");
    ASSERT_TRUE((*writer)->Commit().ok());
    EXPECT_EQ((*reader)->GetBucket("b")->Get("k")->value(), "old");
    auto later = store->BeginRead();
    EXPECT_EQ((*later)->GetBucket("b")->Get("k")->value(), "new");
}

TEST_F(KvFileTest, WritersTakeTurns) {
    auto store = MustOpen(path_);
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // A read-modify-write: a lost update would show in the final count.
                Status s = Update(*store, [](Transaction& tx) -> Status {
                    auto b = tx.CreateBucketIfNotExists("b");
                    auto v = (*b)->Get("count");
                    int n = v->has_value() ? std::stoi(**v) : 0;
                    return (*b)->Put("count", std::to_string(n + 1));
                });
                EXPECT_TRUE(s.ok());
            }
        });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(store->Close().ok());
    auto reopened = MustOpen(path_);
    auto tx = reopened->BeginRead();
    EXPECT_EQ((*tx)->GetBucket("b")->Get("count")->value(), std::to_string(kThreads * kRounds));
}

TEST_F(KvFileTest, CloseEndsTheStoreAndKeepsTheFile) {
    auto store = MustOpen(path_);
    ASSERT_TRUE(Update(*store, [](Transaction& tx) { return (*tx.CreateBucketIfNotExists("b"))->Put("k", "v"); })
                    .ok());
    auto reader = store->BeginRead();
    ASSERT_TRUE(store->Close().ok());
    EXPECT_FALSE(store->Close().ok());
    EXPECT_FALSE(store->BeginRead().ok());
    EXPECT_FALSE(store->BeginWrite().ok());
    // A snapshot taken before the close still reads.
    EXPECT_EQ((*reader)->GetBucket("b")->Get("k")->value(), "v");
    EXPECT_TRUE(tavorn::testing::FileExists(path_));
}

TEST_F(KvFileTest, ASecondHandleIsLockedOutUntilTheFirstCloses) {
    auto first = MustOpen(path_);
    ASSERT_TRUE(first);
    auto second = Open(path_);
    ASSERT_FALSE(second.ok());
    EXPECT_TRUE(IsLocked(second.failure())) << second.failure().Text();
    EXPECT_TRUE(second.failure().Is(std::errc::resource_unavailable_try_again));
    ASSERT_TRUE(first->Close().ok());
    auto third = Open(path_);
    EXPECT_TRUE(third.ok());
    // Dropping a store without Close releases the file as well.
    third = Failure("dropped");
    EXPECT_TRUE(Open(path_).ok());
}

TEST_F(KvFileTest, OpenFailuresOtherThanTheLockAreNotLocked) {
    auto missing_folder = Open(dir_.Join("no such folder\\store.db"));
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_FALSE(IsLocked(missing_folder.failure()));

    tavorn::testing::WriteFile(path_, "not a store at all, just some text that is long enough");
    auto foreign = Open(path_);
    ASSERT_FALSE(foreign.ok());
    EXPECT_FALSE(IsLocked(foreign.failure()));
    // The foreign file is left as it was.
    EXPECT_EQ(tavorn::testing::ReadFile(path_), "not a store at all, just some text that is long enough");
}

TEST_F(KvFileTest, AnEmptyFileOpensAsAnEmptyStore) {
    tavorn::testing::WriteFile(path_, "");
    {
        auto store = MustOpen(path_);
        ASSERT_TRUE(store);
        auto tx = store->BeginRead();
        EXPECT_EQ((*tx)->GetBucket("b"), nullptr);
        ASSERT_TRUE(
            Update(*store, [](Transaction& tx) { return (*tx.CreateBucketIfNotExists("b"))->Put("k", "v"); }).ok());
    }
    auto store = MustOpen(path_);
    EXPECT_EQ((*store->BeginRead())->GetBucket("b")->Get("k")->value(), "v");
}

TEST_F(KvFileTest, FileSizeStaysTheSameOverManyCommits) {
    auto store = MustOpen(path_);
    auto commit = [&](int i) {
        char value[16];
        std::snprintf(value, sizeof value, "%08d", i);  // same size, new bytes every time
        return Update(*store, [&](Transaction& tx) -> Status {
            auto b = tx.CreateBucketIfNotExists("records");
            if (Status s = (*b)->Put("device", std::string(300, 'd') + value); !s) return s;
            return (*b)->Put("login", std::string(1500, 'l') + value);
        });
    };
    ASSERT_TRUE(commit(0).ok());
    ASSERT_TRUE(commit(1).ok());
    const std::uint64_t settled = FileSize(path_);
    for (int i = 2; i < 1000; ++i) ASSERT_TRUE(commit(i).ok()) << i;
    EXPECT_EQ(FileSize(path_), settled);
    EXPECT_LE(settled, 16384u);
    ASSERT_TRUE(store->Close().ok());
    auto reopened = MustOpen(path_);
    EXPECT_EQ((*reopened->BeginRead())->GetBucket("records")->Get("login")->value(),
              std::string(1500, 'l') + "00000999");
}

}  // namespace
}  // namespace tavorn::kv
