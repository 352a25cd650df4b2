// Every flow when its store cannot be opened: one report, nothing sent.
#include <gtest/gtest.h>

#include <windows.h>

#include "sdk/login/login_flows.h"
#include "tests/login/login_fixture.h"

namespace tavorn::testing {
namespace {

class StoreUnavailableTest : public LoginFlowTest {
protected:
    StoreUnavailableTest() {
        // A file where the store's folder should be.
        CreateDirectoryW(W(dir_.Join("LoginTests")).c_str(), nullptr);
        CreateDirectoryW(W(dir_.Join("LoginTests\\4711")).c_str(), nullptr);
        WriteFile(dir_.Join("LoginTests\\4711\\KV"), "not a folder");
        auto opened = openKvStore();
        EXPECT_FALSE(opened.ok());
        if (!opened.ok()) openFailure_ = FromError(opened.failure());
    }
    SdkError openFailure_;
};

TEST_F(StoreUnavailableTest, EachFlowReportsTheOpenFailure) {
    ASSERT_FALSE(openFailure_.Message().empty());

    auto restored = Await<LoginSuccessInfo>([](auto cb) { RestoreLoginFlow(cb); });
    ASSERT_TRUE(restored.error);
    EXPECT_EQ(restored.error->ErrorCode(), 3000);
    EXPECT_EQ(restored.error->Message(), StandardMessage(3000) + ", " + openFailure_.Message());

    auto exchanged = Await<TokenExchangeResult>([](auto cb) { ExchangeSessionToken("code", cb); });
    ASSERT_TRUE(exchanged.error);
    EXPECT_EQ(*exchanged.error, openFailure_);

    auto last = GetLastLoginRecordSync();
    ASSERT_TRUE(last.Error);
    EXPECT_EQ(*last.Error, openFailure_);

    auto loggedOut = Await<bool>([](auto cb) { LogoutUser(cb); });
    ASSERT_TRUE(loggedOut.error);
    EXPECT_EQ(*loggedOut.error, openFailure_);
    LogoutUser(std::nullopt);  // nobody to tell; nothing breaks

    EXPECT_EQ(service_.Stats()["total"], 0);
    EXPECT_TRUE(Told().empty());
}

}  // namespace
}  // namespace tavorn::testing
