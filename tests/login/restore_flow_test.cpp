// Restoring the stored login: inside the interval from the store alone, outside it
// checked again unless the token expires within 48 hours.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sdk/account/requests/service_texts.h"
#include "sdk/login/login_flows.h"
#include "sdk/login/login_texts.h"
#include "sdk/store/device_id_texts.h"
#include "tests/login/login_fixture.h"

namespace tavorn::testing {
namespace {

const std::string kCheck(service::kTokenCheckPath);
const std::string kRefresh(service::kDeviceRefreshPath);
constexpr std::int64_t kHour = 3600;

class RestoreTest : public LoginFlowTest {
protected:
    Outcome<LoginSuccessInfo> Restore() {
        return Await<LoginSuccessInfo>([](auto cb) { RestoreLoginFlow(cb); });
    }
};

TEST_F(RestoreTest, InsideTheIntervalTheStoredLoginIsReportedWithoutARequest) {
    using std::chrono::seconds;
    struct Case {
        const char* name;
        std::chrono::nanoseconds configured;
        std::int64_t checkedAgo;
        bool checked;  // sent to the token check
    };
    const Case cases[] = {
        {"configured, just inside", seconds(600), 599, false},
        {"configured, exactly at it", seconds(600), 600, false},
        {"configured, one second past", seconds(600), 601, true},
        {"1.5 s counts as 1 s", std::chrono::milliseconds(1500), 2, true},
        {"none configured: one hour, at it", seconds(0), kHour, false},
        {"none configured: one hour, past it", seconds(0), kHour + 1, true},
        {"negative: one hour", seconds(-5), kHour, false},
        {"checked in the future", seconds(600), -kHour, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Configure([&](SdkConfig& config) { config.TokenInspectInterval = c.configured; });
        const LastLoginRecord stored = Record(30 * 24 * kHour, c.checkedAgo);
        Store(stored);
        const std::string before = *StoredText();
        service_.Reset();

        auto got = Restore();
        ASSERT_TRUE(got.value) << Describe(got.error);
        EXPECT_TRUE(got.storeFree);
        EXPECT_EQ(service_.Count(kCheck), c.checked ? 1 : 0);
        EXPECT_EQ(got.value->Token, stored.TokenRet.AccessToken);
        EXPECT_EQ(got.value->OpenId == "oid-stored", !c.checked);  // a check brings the service's
        if (!c.checked) {
            EXPECT_EQ(*StoredText(), before);  // not written again
            EXPECT_EQ(got.value->LoginPlatform, 1);
            EXPECT_EQ(got.value->OriginalPlatform, 5);
            EXPECT_EQ(got.value->PrimaryPlatform, 3);
        }
    }
}

TEST_F(RestoreTest, OutsideTheIntervalTheTokensRemainingLifeDecides) {
    // 47 hours left: too little to check again.
    Store(Record(47 * kHour, 2 * kHour));
    const std::string before = *StoredText();
    auto soon = Restore();
    ASSERT_TRUE(soon.error);
    EXPECT_TRUE(soon.storeFree);
    EXPECT_EQ(soon.error->ErrorCode(), 3003);
    EXPECT_EQ(soon.error->Message(), StandardMessage(3003));
    EXPECT_EQ(service_.Count(kCheck), 0);
    EXPECT_EQ(*StoredText(), before);
    EXPECT_FALSE(getLastLoginRecord().Record);

    // 49 hours left: checked again and stored with the time of this check.
    const LastLoginRecord stored = Record(49 * kHour, 2 * kHour);
    Store(stored);
    now_ = now_ + 7;
    auto checked = Restore();
    ASSERT_TRUE(checked.value) << Describe(checked.error);
    EXPECT_EQ(service_.Count(kCheck), 1);
    auto rewritten = StoredRecord();
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->LastInspectTime, now_.load());
    EXPECT_EQ(rewritten->LoginPlatform, 1);
    EXPECT_EQ(rewritten->TokenRet.AccessToken, stored.TokenRet.AccessToken);
    EXPECT_GT(rewritten->TokenRet.ExpiryTime, stored.TokenRet.ExpiryTime);  // the answer's
    EXPECT_EQ(checked.value->OpenId, rewritten->TokenRet.OpenId);

    // The restored record is the current one and the observer heard of it.
    auto current = getLastLoginRecord();
    ASSERT_TRUE(current.Record) << Describe(current.Error);
    EXPECT_EQ(current.Record->LastInspectTime, now_.load());
    EXPECT_EQ(Told(), std::vector<bool>{true});
}

TEST_F(RestoreTest, NoValidStoredLoginIs3007) {
    auto empty = Restore();
    ASSERT_TRUE(empty.error);
    EXPECT_TRUE(empty.storeFree);
    EXPECT_EQ(empty.error->ErrorCode(), 3007);

    Store(Record(-1, 2 * kHour));  // expired a second ago
    auto expired = Restore();
    ASSERT_TRUE(expired.error);
    EXPECT_EQ(expired.error->ErrorCode(), 3007);
    EXPECT_EQ(expired.error->Message(), StandardMessage(3007));
    EXPECT_EQ(service_.Stats()["total"], 0);
    EXPECT_TRUE(Told().empty());
}

TEST_F(RestoreTest, ACheckThatFailsIsReportedAndKeepsTheStoredRecord) {
    Store(Record(30 * 24 * kHour, 2 * kHour));
    const std::string before = *StoredText();
    service_.SetBehaviour({{"secret", kSecret}, {"token", {{"error", "invalid_grant"}}}});
    auto refused = Restore();
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.storeFree);
    EXPECT_EQ(refused.error->ErrorCode(), 3005);
    EXPECT_EQ(*StoredText(), before);
    EXPECT_FALSE(getLastLoginRecord().Record);
}

// An answer that leaves no valid token would be stored as a login that reads back as
// none: it is refused and the record checked before stays.
TEST_F(RestoreTest, ACheckAnswerWithoutAValidTokenIs3007AndKeepsTheStoredRecord) {
    const std::string kCheckedInvalid = StandardMessage(3007) + ", " + std::string(login_texts::kCheckedTokenInvalid);
    const struct {
        const char* name;
        nlohmann::json behaviour;
    } cases[] = {
        {"an empty object", {{"rules", {{{"path", kCheck}, {"json", nlohmann::json::object()}}}}}},
        {"an expiry in the past", {{"token", {{"expiry_time", now_ - 60}}}}},
        {"no open id", {{"token", {{"open_id", ""}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(Record(30 * 24 * kHour, 2 * kHour));
        const std::string before = *StoredText();
        nlohmann::json behaviour = c.behaviour;
        behaviour["secret"] = kSecret;
        service_.SetBehaviour(behaviour);
        service_.Reset();
        auto got = Restore();
        ASSERT_TRUE(got.error) << "restored " << (got.value ? got.value->OpenId : "");
        EXPECT_TRUE(got.storeFree);
        EXPECT_EQ(service_.Count(kCheck), 1);
        EXPECT_EQ(got.error->ErrorCode(), 3007);
        EXPECT_EQ(got.error->Message(), kCheckedInvalid);
        EXPECT_EQ(*StoredText(), before);
        EXPECT_FALSE(getLastLoginRecord().Record);
    }
    EXPECT_TRUE(Told().empty());
}

TEST_F(RestoreTest, AFailingDeviceRefreshStillRestores) {
    {
        KvStoreHandle store = Open();
        ASSERT_TRUE(SaveSync(store, std::string(device_id_texts::kStoreKey),
                             R"({"device_id":"dev-stored","next_refresh_time":0})").ok());
        store.closeStore();
    }
    service_.SetBehaviour({{"secret", kSecret}, {"rules", {{{"path", kRefresh}, {"status", 403}}}}});
    Store(Record(30 * 24 * kHour, 0));
    auto got = Restore();
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_EQ(service_.Count(kRefresh), 1);
    auto refresh = service_.Stats()["requests"][0];
    EXPECT_EQ(nlohmann::json::parse(refresh["body"].get<std::string>())[std::string(service::kDeviceIdParam)],
              "dev-stored");
}

TEST_F(RestoreTest, AThrowingCallbackIsCalledOnceAndTheStoreIsClosed) {
    Store(Record(30 * 24 * kHour, 0));
    std::atomic<int> calls{0};
    auto reported = std::make_shared<std::promise<bool>>();
    RestoreLoginFlow(Callbacks<LoginSuccessInfo>{[&, reported](LoginSuccessInfo) {
                                                     ++calls;
                                                     reported->set_value(StoreFileFree());
                                                     throw std::runtime_error("host fault");
                                                 },
                                                 [&](SdkError) { ++calls; }});
    auto f = reported->get_future();
    ASSERT_EQ(f.wait_for(kStoreWait), std::future_status::ready);
    EXPECT_TRUE(f.get());
    // The flow's last step waits for this open when it still holds the file.
    EXPECT_TRUE(StoredText());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tavorn::testing
