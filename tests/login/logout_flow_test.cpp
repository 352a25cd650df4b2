// Reading the last record and logging out.
#include <gtest/gtest.h>

#include <string>

#include "sdk/login/login_flows.h"
#include "sdk/login/login_texts.h"
#include "tests/login/login_fixture.h"

namespace tavorn::testing {
namespace {

constexpr std::int64_t kHour = 3600;

class LastRecordAndLogoutTest : public LoginFlowTest {
protected:
    Outcome<bool> Logout() {
        return Await<bool>([](auto cb) { LogoutUser(cb); });
    }
    void SetCurrent() {
        setLastLoginRecord(std::make_shared<const LastLoginRecord>(Record(30 * 24 * kHour, 0)));
    }
};

TEST_F(LastRecordAndLogoutTest, TheLastRecordIsReadWithoutSettingAnything) {
    const LastLoginRecord stored = Record(30 * 24 * kHour, 5 * kHour);
    Store(stored);
    auto got = GetLastLoginRecordSync();
    ASSERT_TRUE(got.Info) << Describe(got.Error);
    EXPECT_FALSE(got.Error);
    EXPECT_EQ(got.Info->Token, stored.TokenRet.AccessToken);
    EXPECT_EQ(got.Info->OpenId, "oid-stored");
    EXPECT_EQ(got.Info->LoginPlatform, 1);
    EXPECT_EQ(got.Info->OriginalPlatform, 5);
    EXPECT_EQ(got.Info->PrimaryPlatform, 3);
    EXPECT_TRUE(StoreFileFree());
    EXPECT_EQ(getLastLoginRecord().Error->ErrorCode(), 3008);
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(service_.Stats()["total"], 0);
}

TEST_F(LastRecordAndLogoutTest, TheLastRecordFailsWithoutAValidOne) {
    auto empty = GetLastLoginRecordSync();
    ASSERT_TRUE(empty.Error);
    EXPECT_FALSE(empty.Info);
    EXPECT_EQ(empty.Error->ErrorCode(), 3007);
    // The store's reason follows the table text.
    EXPECT_EQ(empty.Error->Message().rfind(StandardMessage(3007) + ", ", 0), 0u) << empty.Error->Message();

    struct Case {
        const char* name;
        std::int64_t expiresIn;
        std::string openId;
    };
    const Case cases[] = {{"expired a second ago", -1, "oid"}, {"expires this second", 0, "oid"}, {"no open id", kHour, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LastLoginRecord r = Record(c.expiresIn, 0);
        r.TokenRet.OpenId = c.openId;
        Store(r);
        auto got = GetLastLoginRecordSync();
        ASSERT_TRUE(got.Error);
        EXPECT_EQ(got.Error->ErrorCode(), 3007);
        EXPECT_EQ(got.Error->Message(), StandardMessage(3007));
    }

    KvStoreHandle store = Open();
    ASSERT_TRUE(SaveSync(store, std::string(lastLoginRecordKey), "{\"login_platform\":").ok());
    store.closeStore();
    auto malformed = GetLastLoginRecordSync();
    ASSERT_TRUE(malformed.Error);
    EXPECT_EQ(malformed.Error->ErrorCode(), 3007);
    EXPECT_EQ(malformed.Error->Message().rfind(StandardMessage(3007) + ", ", 0), 0u);
}

TEST_F(LastRecordAndLogoutTest, ALogoutWithoutAValidRecordChangesNothing) {
    SetCurrent();
    auto none = Logout();
    ASSERT_TRUE(none.error);
    EXPECT_TRUE(none.storeFree);
    EXPECT_EQ(none.error->ErrorCode(), 3007);

    Store(Record(-1, 0));
    const std::string before = *StoredText();
    auto expired = Logout();
    ASSERT_TRUE(expired.error);
    EXPECT_EQ(expired.error->ErrorCode(), 3007);
    EXPECT_EQ(*StoredText(), before);
    EXPECT_TRUE(getLastLoginRecord().Record);
    EXPECT_TRUE(Told().empty());
}

TEST_F(LastRecordAndLogoutTest, ALogoutRemovesClearsAndTellsTheObserversFirst) {
    SetCurrent();
    Store(Record(30 * 24 * kHour, 0));
    std::vector<bool> heardBeforeReport;
    auto got = Await<bool>([&](auto cb) {
        LogoutUser(Callbacks<bool>{[&, cb](bool v) {
                                       heardBeforeReport = Told();
                                       cb.OnSuccess(v);
                                   },
                                   cb.OnError});
    });
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_TRUE(*got.value);
    EXPECT_TRUE(got.storeFree);
    EXPECT_EQ(heardBeforeReport, std::vector<bool>{false});
    EXPECT_FALSE(StoredText());
    EXPECT_EQ(getLastLoginRecord().Error->ErrorCode(), 3008);
    auto after = GetLastLoginRecordSync();
    ASSERT_TRUE(after.Error);
    EXPECT_EQ(after.Error->ErrorCode(), 3007);
    EXPECT_EQ(service_.Stats()["total"], 0);
}

TEST_F(LastRecordAndLogoutTest, ALogoutWithoutCallbacksStillLogsOut) {
    Store(Record(30 * 24 * kHour, 0));
    LogoutUser(std::nullopt);
    // The read waits at the open until the logout has closed the file.
    auto after = GetLastLoginRecordSync();
    ASSERT_TRUE(after.Error);
    EXPECT_EQ(after.Error->ErrorCode(), 3007);
    EXPECT_EQ(Told(), std::vector<bool>{false});
}

// Every observer is told, in order, also after one that throws; other elements of
// the list are skipped.
TEST_F(LastRecordAndLogoutTest, ObserversAreToldInOrderAndOthersSkipped) {
    std::vector<std::string> heard;
    loginStateListeners().Add(std::string("not an observer"));
    loginStateListeners().Add(LoginStateObserver([&](bool) {
        heard.push_back("thrower");
        throw std::runtime_error("observer fault");
    }));
    loginStateListeners().Add(LoginStateObserver([&](bool v) { heard.push_back(v ? "true" : "false"); }));
    setRecordAndNotify(std::make_shared<const LastLoginRecord>(Record(kHour, 0)));
    EXPECT_EQ(heard, (std::vector<std::string>{"thrower", "true"}));
    EXPECT_EQ(Told(), std::vector<bool>{true});
    EXPECT_TRUE(getLastLoginRecord().Record);

    std::size_t walked = 0;
    loginStateListeners().ForEach([&](std::size_t index, const std::any&) { EXPECT_EQ(index, walked++); });
    EXPECT_EQ(walked, 4u);
}

}  // namespace
}  // namespace tavorn::testing
