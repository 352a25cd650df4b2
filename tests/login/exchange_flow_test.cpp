// Exchanging a text for session tokens, with the device identifier beside it.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "sdk/account/requests/service_texts.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/login/login_flows.h"
#include "sdk/login/login_texts.h"
#include "sdk/store/device_id_texts.h"
#include "tests/login/login_fixture.h"

namespace tavorn::testing {
namespace {

const std::string kExchange(service::kSessionExchangePath);
const std::string kRegister(service::kDeviceRegisterPath);

class ExchangeTest : public LoginFlowTest {
protected:
    Outcome<TokenExchangeResult> Exchange(std::string text) {
        return Await<TokenExchangeResult>([&](auto cb) { ExchangeSessionToken(text, cb); });
    }
    nlohmann::json LastExchangeBody() {
        const nlohmann::json stats = service_.Stats();
        nlohmann::json body;
        for (const auto& r : stats["requests"])
            if (r["path"] == kExchange) body = nlohmann::json::parse(r["body"].get<std::string>());
        return body;
    }
};

TEST_F(ExchangeTest, ExchangesTheTextWithTheDeviceIdentifier) {
    const std::string text = "code \"with\" quotes \xE2\x9C\x93 & more";
    auto got = Exchange(text);
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_TRUE(got.storeFree);
    EXPECT_EQ(got.value->ExchangedText, text);
    EXPECT_EQ(got.value->SessionToken.rfind("st-", 0), 0u);
    EXPECT_EQ(got.value->GameAuthToken.rfind("ga-", 0), 0u);
    EXPECT_EQ(got.value->UserNumber, 10001u);

    // The device was registered first and its identifier went with the exchange.
    EXPECT_EQ(service_.Count(kRegister), 1);
    auto request = service_.Stats()["requests"].back();
    EXPECT_EQ(request["path"], kExchange);
    EXPECT_EQ(request["method"], "POST");
    EXPECT_NE(request["headers"]["content-type"].get<std::string>().find("application/json"), std::string::npos);
    EXPECT_EQ(request["headers"].count(AsciiLower(service::kSignatureHeader)), 0u);
    auto body = LastExchangeBody();
    EXPECT_EQ(body[std::string(service::kAppIdParam)], 4711);
    EXPECT_EQ(body[std::string(service::kExchangeCodeParam)], text);
    const std::string deviceId = body[std::string(service::kExchangeDeviceIdParam)];
    EXPECT_EQ(deviceId.rfind("dev-", 0), 0u);

    // A second exchange uses the stored identifier.
    auto again = Exchange("second");
    ASSERT_TRUE(again.value) << Describe(again.error);
    EXPECT_EQ(service_.Count(kRegister), 1);
    EXPECT_EQ(LastExchangeBody()[std::string(service::kExchangeDeviceIdParam)], deviceId);
    // The exchange leaves the current record alone.
    EXPECT_FALSE(getLastLoginRecord().Record);
    EXPECT_TRUE(Told().empty());
}

TEST_F(ExchangeTest, OneTokenInTheAnswerIsAnExchange) {
    service_.SetBehaviour({{"secret", kSecret}, {"session", {{"tvx_session_token", nullptr}}}});
    auto got = Exchange("code");
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_EQ(got.value->SessionToken, "");
    EXPECT_EQ(got.value->GameAuthToken.rfind("ga-", 0), 0u);
}

TEST_F(ExchangeTest, TheLargestUserNumberArrivesExact) {
    service_.SetBehaviour({{"secret", kSecret},
                           {"session", {{"qmr_uid", std::numeric_limits<std::uint64_t>::max()}}}});
    auto got = Exchange("code");
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_EQ(got.value->UserNumber, std::numeric_limits<std::uint64_t>::max());
}

TEST_F(ExchangeTest, WithoutADeviceIdentifierTheEmptyTextIsSent) {
    service_.SetBehaviour({{"secret", kSecret}, {"rules", {{{"path", kRegister}, {"status", 403}}}}});
    auto got = Exchange("code");
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_EQ(service_.Count(kRegister), 1);
    EXPECT_EQ(LastExchangeBody()[std::string(service::kExchangeDeviceIdParam)], "");
}

TEST_F(ExchangeTest, TheEmptyTextOpensNothingAndSendsNothing) {
    // Holding the file makes an open by the flow wait, so an answer proves there was none.
    KvStoreHandle held = Open();
    auto got = Exchange("");
    held.closeStore();
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->ErrorCode(), 1006);
    EXPECT_EQ(got.error->Message(), StandardMessage(1006));
    EXPECT_EQ(service_.Stats()["total"], 0);
}

TEST_F(ExchangeTest, AnApplicationIdThatIsNotDecimalIs1006AndSendsNothing) {
    for (const char* appId : {"47a1", "", "0x10", "99999999999999999999"}) {
        SCOPED_TRACE(appId);
        Configure([&](SdkConfig& c) { c.AppId = appId; });
        {
            // A stored identifier: the device service is not asked either way.
            KvStoreHandle store = Open();
            ASSERT_TRUE(SaveSync(store, std::string(device_id_texts::kStoreKey),
                                 R"({"device_id":"dev-stored","next_refresh_time":0})").ok());
            store.closeStore();
        }
        auto got = Exchange("code");
        ASSERT_TRUE(got.error);
        EXPECT_TRUE(got.storeFree);
        EXPECT_EQ(got.error->ErrorCode(), 1006);
        EXPECT_EQ(got.error->Message().rfind(StandardMessage(1006) + ", ", 0), 0u) << got.error->Message();
        EXPECT_NE(got.error->Message().find(appId), std::string::npos);
    }
    EXPECT_EQ(service_.Stats()["total"], 0);
}

TEST_F(ExchangeTest, AFailedOrEmptyAnswerIs1005) {
    struct Case {
        nlohmann::json rule;
        std::string message;  // exact when not empty, else the table text and a failure's text
    };
    const Case cases[] = {
        {{{"path", kExchange}, {"json", {{"code", 0}}}},
         StandardMessage(1005) + ", " + std::string(login_texts::kExchangeMissingData)},
        {{{"path", kExchange}, {"json", {{"data", nullptr}}}},
         StandardMessage(1005) + ", " + std::string(login_texts::kExchangeMissingData)},
        // Neither token: nothing was exchanged.
        {{{"path", kExchange}, {"json", {{"data", nlohmann::json::object()}}}},
         StandardMessage(1005) + ", " + std::string(login_texts::kExchangeMissingData)},
        {{{"path", kExchange},
          {"json", {{"data", {{"tvx_session_token", nullptr}, {"game_auth_token", nullptr}, {"qmr_uid", 7}}}}}},
         StandardMessage(1005) + ", " + std::string(login_texts::kExchangeMissingData)},
        {{{"path", kExchange}, {"status", 401}, {"json", {{"error", "auth_error"}}}}, ""},
        {{{"path", kExchange}, {"body", "{\"data\":{\"tvx_session_token\":\"st-cut"}}, ""},
        {{{"path", kExchange}, {"json", {{"data", {{"qmr_uid", -1}}}}}}, ""},
    };
    Secret("st-cut");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.dump());
        service_.SetBehaviour({{"secret", kSecret}, {"rules", {c.rule}}});
        auto got = Exchange("code");
        ASSERT_TRUE(got.error);
        EXPECT_TRUE(got.storeFree);
        EXPECT_EQ(got.error->ErrorCode(), 1005);
        if (!c.message.empty()) {
            EXPECT_EQ(got.error->Message(), c.message);
        } else {
            EXPECT_EQ(got.error->Message().rfind(StandardMessage(1005) + ", ", 0), 0u) << got.error->Message();
            EXPECT_GT(got.error->Message().size(), StandardMessage(1005).size() + 2);
        }
    }
}

}  // namespace
}  // namespace tavorn::testing
