// The restore, last-record, profile, exchange and logout exports through the real
// DLL: their records on success and on each main failure, and null pointers.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/e2e/e2e_fixture.h"

namespace tavorn::testing {
namespace {

using FlowsE2e = SdkE2eTest;

const char* const kNoRecord = "error 3007: token invalid or no valid login record";

TEST_F(FlowsE2e, EveryExportAfterALogin) {
    const std::string token = LogIn();
    ASSERT_FALSE(token.empty());

    const Delivered last = Keep(sdk_.GetLastLoginRecord());
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(last.code, 1);
    EXPECT_EQ(last.message, "success");
    EXPECT_EQ(last.token, token);

    const Delivered profile = sdk_.GetUserInfo();
    EXPECT_EQ(profile.calls, 1);
    EXPECT_EQ(profile.code, 1);
    EXPECT_EQ(profile.nickname, "Player One");
    EXPECT_EQ(profile.uid, "10001");
    EXPECT_EQ(profile.gender, 1);
    EXPECT_EQ(profile.icon, service_.Base() + "/static/icon.png");

    const Delivered exchange = Keep(sdk_.ExchangeTVXToken(token.c_str()));
    EXPECT_EQ(exchange.calls, 1);
    EXPECT_EQ(exchange.code, 1) << exchange.message.value_or("");
    EXPECT_EQ(exchange.token, token);
    EXPECT_EQ(exchange.sessionToken.value_or("").rfind("st-", 0), 0u);
    EXPECT_EQ(exchange.gameAuthToken.value_or("").rfind("ga-", 0), 0u);
    EXPECT_EQ(exchange.userNumber, "10001");

    // Checked moments ago: restored without asking the account service.
    const int checks = TokenChecks();
    const Delivered restored = Keep(sdk_.RestoreLogin());
    EXPECT_EQ(restored.calls, 1);
    EXPECT_EQ(restored.code, 1);
    EXPECT_EQ(restored.token, token);
    EXPECT_EQ(TokenChecks(), checks);

    const Delivered out = sdk_.Logout();
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.message, "success");
    EXPECT_EQ(out.reserved, 0u);
    EXPECT_TRUE(out.ok);

    const Delivered gone = sdk_.GetLastLoginRecord();
    EXPECT_EQ(gone.code, 3007);
    EXPECT_EQ(gone.token, std::nullopt);
    const Delivered noProfile = sdk_.GetUserInfo();
    EXPECT_EQ(noProfile.code, 3007) << "logout forgot the current login";
}

TEST_F(FlowsE2e, FailuresBeforeAnyLogin) {
    const Delivered last = sdk_.GetLastLoginRecord();
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(last.code, 3007);
    EXPECT_EQ(last.message.value_or("").rfind(kNoRecord, 0), 0u) << *last.message;
    EXPECT_EQ(last.token, std::nullopt);

    const Delivered restored = sdk_.RestoreLogin();
    EXPECT_EQ(restored.calls, 1);
    EXPECT_EQ(restored.code, 3007);
    EXPECT_EQ(restored.token, std::nullopt);

    const Delivered out = sdk_.Logout();
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, 3007);
    EXPECT_FALSE(out.ok);

    const Delivered profile = sdk_.GetUserInfo();
    EXPECT_EQ(profile.calls, 1);
    EXPECT_EQ(profile.code, 3007);
    EXPECT_EQ(profile.message, kNoRecord);
    EXPECT_EQ(profile.icon, "");
    EXPECT_EQ(profile.nickname, "");
    EXPECT_EQ(profile.uid, "0");
    EXPECT_EQ(profile.gender, 0);
}

TEST_F(FlowsE2e, ExchangeFailuresLeaveEveryStringNull) {
    auto expectAllNull = [](const Delivered& d) {
        EXPECT_EQ(d.token, std::nullopt);
        EXPECT_EQ(d.sessionToken, std::nullopt);
        EXPECT_EQ(d.gameAuthToken, std::nullopt);
        EXPECT_EQ(d.userNumber, std::nullopt);
    };
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        const Delivered d = sdk_.ExchangeTVXToken(text);
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.code, 1006);
        EXPECT_EQ(d.message, "error 1006: invalid argument");
        expectAllNull(d);
    }
    EXPECT_EQ(service_.Count(std::string(service::kSessionExchangePath)), 0);

    service_.SetBehaviour({{"secret", kSecret},
                           {"rules", {{{"path", std::string(service::kSessionExchangePath)}, {"json", {{"x", 1}}}}}}});
    const Delivered noData = sdk_.ExchangeTVXToken("code-1");
    EXPECT_EQ(noData.code, 1005);
    expectAllNull(noData);

    Configure([](sdk_config& c) { c.app_id = "not-a-number"; });
    const Delivered badApp = sdk_.ExchangeTVXToken("code-2");
    EXPECT_EQ(badApp.code, 1006);
    expectAllNull(badApp);
}

TEST_F(FlowsE2e, TheLargestUserNumberArrivesUnsigned) {
    service_.SetBehaviour({{"secret", kSecret}, {"session", {{"qmr_uid", 18446744073709551615ull}}}});
    const Delivered d = Keep(sdk_.ExchangeTVXToken("code-3"));
    EXPECT_EQ(d.code, 1) << d.message.value_or("");
    EXPECT_EQ(d.token, "code-3");
    EXPECT_EQ(d.userNumber, "18446744073709551615");
}

TEST_F(FlowsE2e, RestoreOutsideTheIntervalChecksAgainOrRefusesASoonExpiringToken) {
    Configure([](sdk_config& c) { c.token_inspect_interval_ms = 1; });  // under a second
    const std::string token = LogIn();
    const std::time_t loggedIn = std::time(nullptr);
    ASSERT_TRUE(WaitFor([&] { return std::time(nullptr) > loggedIn + 1; }, 5000));

    const int checks = TokenChecks();
    const Delivered again = Keep(sdk_.RestoreLogin());
    EXPECT_EQ(again.code, 1) << again.message.value_or("");
    EXPECT_EQ(again.token, token);
    EXPECT_EQ(TokenChecks(), checks + 1);

    // A login whose token expires in 47 hours is not restored once the interval passed.
    service_.SetBehaviour({{"secret", kSecret},
                           {"login_redirect", true},
                           {"token", {{"expiry_time", static_cast<long long>(std::time(nullptr)) + 47 * 3600}}}});
    LogIn();
    const std::time_t second = std::time(nullptr);
    ASSERT_TRUE(WaitFor([&] { return std::time(nullptr) > second + 1; }, 5000));
    const Delivered soon = sdk_.RestoreLogin();
    EXPECT_EQ(soon.code, 3003);
    EXPECT_EQ(soon.message, "error 3003: stored login expires soon");
    EXPECT_EQ(soon.token, std::nullopt);
}

TEST_F(FlowsE2e, NullResultFunctionsRunEveryOperationToItsEnd) {
    LogIn();
    sdk_.GetLastLoginRecord(false);
    sdk_.RestoreLogin(false);
    sdk_.GetUserInfo(false);
    sdk_.ExchangeTVXToken(nullptr, false);
    sdk_.ExchangeTVXToken("code-4", false);
    sdk_.Logout(false);
    // The logout without a function still removed the record.
    EXPECT_EQ(sdk_.GetLastLoginRecord().code, 3007);
    EXPECT_EQ(service_.Count(std::string(service::kSessionExchangePath)), 1);
}

}  // namespace
}  // namespace tavorn::testing
