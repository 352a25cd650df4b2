// Another process holds the store's file: an open waits for it up to the wait limit,
// then fails with 3000 instead of waiting for ever.
#include <gtest/gtest.h>

#include <thread>

#include "sdk/common/config/data_dir.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/store/kv_store.h"
#include "sdk/store/store_texts.h"
#include "tests/store/store_fixture.h"
#include "tests/support/file_holder.h"

namespace tavorn {
namespace {

using testing::FileHolder;
using testing::ScopedEnv;
using testing::StartsWith;

class StoreLockWaitTest : public testing::StoreFixture {
protected:
    std::string StoreFile() const { return KvFolder() + "\\" + storeFileName(); }
    // The folder exists once the data folder was asked for.
    void SetUp() override { ASSERT_TRUE(DataDir(store_texts::kFolder).ok()); }
};

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(StoreLockWaitTest, AHolderThatNeverLetsGoFailsTheOpenWith3000) {
    InitErrorMessages();
    ScopedEnv shorter(Narrow(store_texts::kLockWaitVariable), "300");
    FileHolder holder(StoreFile());
    ASSERT_TRUE(holder.Holding()) << holder.Wait().err;

    auto opened = openKvStore();
    ASSERT_FALSE(opened.ok());
    const SdkError error = FromError(opened.failure());
    EXPECT_EQ(error.ErrorCode(), 3000);
    EXPECT_TRUE(StartsWith(error.Message(), StandardMessage(3000))) << error.Message();
    EXPECT_TRUE(EndsWith(error.Message(), store_texts::kStayedLockedError)) << error.Message();
    // The flows that append the failure's text to their own 3000 say the same.
    EXPECT_EQ(NewSdkError(3000).AppendMessage(opened.failure().Text()), error);

    // The holder still has the file: nothing was taken from it.
    holder.LetGo();
    EXPECT_EQ(holder.Wait().exit_code, 0u) << holder.Wait().err;
    KvStoreHandle store = Open();
    EXPECT_TRUE(store.closeStore().ok());
}

TEST_F(StoreLockWaitTest, AHolderThatLetsGoWithinTheLimitIsWaitedFor) {
    FileHolder holder(StoreFile());
    ASSERT_TRUE(holder.Holding()) << holder.Wait().err;
    std::thread release([&] {
        Sleep(300);
        holder.LetGo();
    });
    auto opened = openKvStore();
    release.join();
    ASSERT_TRUE(opened.ok()) << opened.failure().Text();
    EXPECT_TRUE(opened->closeStore().ok());
    EXPECT_EQ(holder.Wait().exit_code, 0u) << holder.Wait().err;
}

TEST_F(StoreLockWaitTest, TheSettingOnlyEverShortensTheWait) {
    const struct {
        const char* value;
        std::chrono::milliseconds limit;
    } cases[] = {
        {"250", std::chrono::milliseconds(250)},
        {"0", std::chrono::milliseconds(0)},
        {"999999999", kStoreLockWaitLimit},
        {"", kStoreLockWaitLimit},
        {"-5", kStoreLockWaitLimit},
        {"12x", kStoreLockWaitLimit},
        {"123456789012345678901234", kStoreLockWaitLimit},
    };
    for (const auto& c : cases) {
        ScopedEnv set(Narrow(store_texts::kLockWaitVariable), c.value);
        EXPECT_EQ(StoreLockWaitLimit(), c.limit) << '"' << c.value << '"';
    }
}

}  // namespace
}  // namespace tavorn
