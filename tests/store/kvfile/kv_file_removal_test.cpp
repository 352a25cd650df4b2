// A commit that removes a key leaves no copy of the key's value in the file: not the
// last one, and none of the earlier ones the other slots or a slot's tail still held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/store/kvfile/kv_file.h"
#include "tests/store/kvfile/kv_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavorn::kv {
namespace {

using testing::Content;
using testing::MustOpen;
using testing::ReadContent;
using testing::Universe;
using testing::WriteContent;

const Universe kUniverse{{"accounts"}, {"a", "keep"}};

// A value of `size` bytes whose last bytes are its own, so a surviving tail is found.
std::string Value(char mark, std::size_t size) { return std::string(size, mark) + "#end-" + mark; }
std::string TailOf(const std::string& value) { return value.substr(value.size() - 24); }

TEST(KvFileRemovalTest, RemovingAKeyOverwritesEveryOlderCopyOfItsValue) {
    struct Case {
        const char* name;
        std::vector<std::string> values;  // written in turn under "a"
        bool reopen;                      // a handle of its own for every write
    } cases[] = {
        {"replaced, then removed", {Value('A', 120), Value('B', 120)}, false},
        {"replaced in a later handle, then removed", {Value('A', 120), Value('B', 120)}, true},
        {"moved to a larger area and back", {Value('A', 9000), Value('B', 120)}, false},
        {"a longer value under shorter ones", {Value('A', 3000), Value('B', 50), Value('C', 50)}, true},
    };
    tavorn::testing::TempDir dir;
    const std::string path = dir.Join("kv.db");
    const Content kept{{"accounts", {{"keep", "kept value"}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(tavorn::testing::W(path));
        auto store = MustOpen(path);
        for (const auto& value : c.values) {
            if (c.reopen) {
                ASSERT_TRUE(store->Close().ok());
                store = MustOpen(path);
            }
            ASSERT_TRUE(WriteContent(*store, kUniverse, {{"accounts", {{"a", value}, {"keep", "kept value"}}}}).ok());
        }
        // The older copies are there to be found before the removal.
        ASSERT_TRUE(store->Close().ok());
        const std::string before = tavorn::testing::ReadFile(path);
        for (const auto& value : c.values) ASSERT_NE(before.find(TailOf(value)), std::string::npos) << value.size();

        store = MustOpen(path);
        ASSERT_TRUE(WriteContent(*store, kUniverse, kept).ok());
        EXPECT_EQ(*ReadContent(*store, kUniverse), kept);
        ASSERT_TRUE(store->Close().ok());

        const std::string after = tavorn::testing::ReadFile(path);
        for (const auto& value : c.values)
            EXPECT_EQ(after.find(TailOf(value)), std::string::npos) << "a copy of the " << value.size()
                                                                    << "-byte value is left";
        {
            auto reopened = MustOpen(path);
            EXPECT_EQ(*ReadContent(*reopened, kUniverse), kept);
        }
        // Both slots of the small state's area hold it, so a damaged byte in either
        // still opens with it.
        for (std::size_t at : {4096 + 50, 8192 + 50}) {
            SCOPED_TRACE("damaged byte " + std::to_string(at));
            std::string damaged = after;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            tavorn::testing::WriteFile(path, damaged);
            auto reopened = MustOpen(path);
            ASSERT_TRUE(reopened);
            EXPECT_EQ(*ReadContent(*reopened, kUniverse), kept);
        }
    }
}

}  // namespace
}  // namespace tavorn::kv
