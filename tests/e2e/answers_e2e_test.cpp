// Through the real DLL: a success is reported only when the service's answer backs
// it, and the page's own error text reaches the host short and on one line.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/e2e/e2e_fixture.h"

namespace tavorn::testing {
namespace {

using AnswersE2e = SdkE2eTest;

const char* const kCheckedInvalid =
    "error 3007: token invalid or no valid login record, the token check's answer holds no valid token";

nlohmann::json CheckAnswersEmpty() {
    return {{"path", std::string(service::kTokenCheckPath)}, {"json", nlohmann::json::object()}};
}

TEST_F(AnswersE2e, ALoginWhoseCheckHoldsNoValidTokenIs3007AndStoresNothing) {
    service_.SetBehaviour({{"secret", kSecret}, {"login_redirect", true}, {"rules", {CheckAnswersEmpty()}}});
    const Delivered d = sdk_.Login(1);
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 3007);
    EXPECT_EQ(d.message, kCheckedInvalid);
    EXPECT_EQ(d.token, std::nullopt);
    EXPECT_EQ(sdk_.GetLastLoginRecord().code, 3007);
    EXPECT_EQ(sdk_.GetUserInfo().code, 3007);
}

TEST_F(AnswersE2e, ARestoreWhoseCheckHoldsNoValidTokenIs3007AndKeepsTheLogin) {
    Configure([](sdk_config& c) { c.token_inspect_interval_ms = 1; });  // every restore checks again
    const std::string token = LogIn();
    const std::time_t loggedIn = std::time(nullptr);
    ASSERT_TRUE(WaitFor([&] { return std::time(nullptr) > loggedIn + 1; }, 5000));
    const struct {
        const char* name;
        nlohmann::json behaviour;
    } cases[] = {
        {"an empty object", {{"rules", {CheckAnswersEmpty()}}}},
        {"an expiry in the past", {{"token", {{"expiry_time", static_cast<long long>(std::time(nullptr)) - 60}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json b = c.behaviour;
        b["secret"] = kSecret;
        service_.SetBehaviour(b);
        const int checks = TokenChecks();
        const Delivered restored = sdk_.RestoreLogin();
        EXPECT_EQ(TokenChecks(), checks + 1);
        EXPECT_EQ(restored.calls, 1);
        EXPECT_EQ(restored.code, 3007);
        EXPECT_EQ(restored.message, kCheckedInvalid);
        EXPECT_EQ(restored.token, std::nullopt);
        // The login stored before is still there.
        const Delivered last = Keep(sdk_.GetLastLoginRecord());
        EXPECT_EQ(last.code, 1);
        EXPECT_EQ(last.token, token);
    }
}

TEST_F(AnswersE2e, AnExchangeAnswerWithNeitherTokenIs1005) {
    const std::string path(service::kSessionExchangePath);
    const nlohmann::json answers[] = {
        {{"data", nlohmann::json::object()}},
        {{"data", {{"tvx_session_token", nullptr}, {"game_auth_token", nullptr}, {"qmr_uid", 7}}}},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.dump());
        service_.SetBehaviour({{"secret", kSecret}, {"rules", {{{"path", path}, {"json", answer}}}}});
        const Delivered d = sdk_.ExchangeTVXToken("code-1");
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.code, 1005);
        EXPECT_EQ(d.message, "error 1005: service request failed, the session exchange answer has no data");
        EXPECT_EQ(d.token, std::nullopt);
        EXPECT_EQ(d.sessionToken, std::nullopt);
        EXPECT_EQ(d.gameAuthToken, std::nullopt);
        EXPECT_EQ(d.userNumber, std::nullopt);
    }
}

TEST_F(AnswersE2e, ThePagesErrorTextReachesTheHostCutAndOnOneLine) {
    std::string text = "denied\r\n[E] [Login] forged\x1b[2J";
    while (text.size() < 20000) text += "more text\r\n";
    service_.SetBehaviour({{"secret", kSecret}, {"login_redirect", true}, {"login_error", text}});
    const Delivered d = sdk_.Login(1);
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 3000);
    const std::string prefix = "error 3000: denied\xEF\xBF\xBD\xEF\xBF\xBD[E] [Login] forged\xEF\xBF\xBD[2Jmore text";
    const std::string message = d.message.value_or("");
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message.substr(0, 80);
    EXPECT_LE(message.size(), std::string("error 3000: ").size() + 256);
    for (char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a control character is left";
    EXPECT_TRUE(WaitFor([] { return BrowserGone(); }));
}

}  // namespace
}  // namespace tavorn::testing
