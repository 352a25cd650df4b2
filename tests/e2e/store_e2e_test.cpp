// The protected store through the real DLL: a file another process never lets go of
// ends each export with 3000, and a logout leaves no copy of the record behind.
#include <functional>

#include "sdk/account/requests/hmac_sha256.h"
#include "sdk/login/login_texts.h"
#include "sdk/store/kvfile/kv_file.h"
#include "sdk/store/store_texts.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/file_holder.h"

namespace tavorn::testing {
namespace {

class StoreE2eTest : public SdkE2eTest {
protected:
    // The configuration's environment is the test one.
    std::string KvFolder() const {
        return folder_ + "\\E2e\\" + kAppId + "\\" + std::string(store_texts::kFolder);
    }
    std::string StoreFile() const { return KvFolder() + "\\" + std::string(store_texts::kFileTest); }

    // The protected bytes stored under the login record's key, read while no export runs.
    std::string SealedRecord() const {
        const std::string hash = HmacSha256Hex(kSecret, lastLoginRecordKey);
        auto store = kv::Open(StoreFile());
        if (!store) {
            ADD_FAILURE() << store.failure().Text();
            return {};
        }
        std::string sealed;
        Status read = kv::View(**store, [&](kv::Transaction& tx) -> Status {
            kv::Bucket* bucket = tx.GetBucket(store_texts::kBucket);
            if (!bucket) return Failure("no bucket");
            auto value = bucket->Get(hash);
            if (!value) return value.failure();
            sealed = value->value_or("");
            return {};
        });
        EXPECT_TRUE(read.ok()) << read.failure().Text();
        EXPECT_TRUE((*store)->Close().ok());
        return sealed;
    }
};

// Any 32 bytes of `sealed` found in `file`.
bool HoldsAnyPiece(const std::string& file, const std::string& sealed) {
    for (std::size_t at = 0; at + 32 <= sealed.size(); at += 16)
        if (file.find(sealed.substr(at, 32)) != std::string::npos) return true;
    return false;
}

TEST_F(StoreE2eTest, EveryExportThatOpensAStoreHeldElsewhereReports3000AndReturns) {
    ScopedEnv shorter(U8(store_texts::kLockWaitVariable), "500");
    std::error_code ec;
    std::filesystem::create_directories(W(KvFolder()), ec);
    FileHolder holder(StoreFile());
    ASSERT_TRUE(holder.Holding()) << holder.Wait().err;

    const struct {
        const char* name;
        std::function<Delivered()> call;
    } cases[] = {
        {"Login", [&] { return sdk_.Login(1); }},
        {"RestoreLogin", [&] { return sdk_.RestoreLogin(); }},
        {"GetLastLoginRecord", [&] { return sdk_.GetLastLoginRecord(); }},
        {"Logout", [&] { return sdk_.Logout(); }},
        {"ExchangeTVXToken", [&] { return sdk_.ExchangeTVXToken("code-to-exchange"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Delivered d = Keep(c.call());
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.code, 3000);
        EXPECT_NE(d.message.value_or("").find(store_texts::kStayedLockedError), std::string::npos)
            << d.message.value_or("(null)");
    }
    EXPECT_EQ(TokenChecks(), 0);

    holder.LetGo();
    EXPECT_EQ(holder.Wait().exit_code, 0u) << holder.Wait().err;
}

TEST_F(StoreE2eTest, LogoutLeavesNoCopyOfTheRemovedRecordInTheFile) {
    LogIn();
    const std::string first = SealedRecord();
    // A second login replaces the record; the first one's copy stays in the older slot.
    LogIn();
    const std::string second = SealedRecord();
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    const std::string before = ReadFile(StoreFile());
    ASSERT_TRUE(HoldsAnyPiece(before, first));
    ASSERT_TRUE(HoldsAnyPiece(before, second));

    const Delivered d = sdk_.Logout();
    EXPECT_EQ(d.code, 1) << d.message.value_or("(null)");
    EXPECT_TRUE(d.ok);

    const std::string after = ReadFile(StoreFile());
    EXPECT_FALSE(HoldsAnyPiece(after, first));
    EXPECT_FALSE(HoldsAnyPiece(after, second));
    EXPECT_EQ(sdk_.GetLastLoginRecord().code, 3007);
}

}  // namespace
}  // namespace tavorn::testing
