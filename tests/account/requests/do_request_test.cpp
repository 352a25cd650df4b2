// Requests built and sent end to end through the shared client to the stand-in
// services: query strings, bodies, headers, the signature the device service checks,
// and the four ways a request fails.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sdk/account/machine_facts/device_info.h"
#include "sdk/account/requests/client_info.h"
#include "sdk/account/requests/hmac_sha256.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/common/config/sdk_config.h"
#include "tests/support/standin.h"

namespace tavorn {
namespace {

using nlohmann::json;
using testing::StandIn;

class DoRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpTimings fast;
        fast.retryInterval = std::chrono::milliseconds(10);
        fast.clientTimeout = std::chrono::milliseconds(20000);
        SetHttpTimingsForTests(fast);
    }
    void TearDown() override { PublishConfig(nullptr); }

    // Test environment (no host switch), both services at `base`.
    static void Configure(const std::string& base, const std::string& secret = "") {
        auto c = std::make_shared<SdkConfig>();
        c->EnvType = kEnvTest;
        c->AppId = "42";
        c->AppSecret = secret;
        c->AccountApiHostOverride = base;
        c->DeviceApiHostOverride = base;
        PublishConfig(c);
    }

    static Request AccountRequest(std::string_view path, std::optional<Params> params = std::nullopt) {
        Request r;
        r.Host = NewAccountApiHost();
        r.Path = std::string(path);
        r.Params = std::move(params);
        return r;
    }

    static Request DeviceRequest(Params params) {
        Request r;
        r.Host = NewDeviceApiHost();
        r.Path = std::string(service::kDeviceRegisterPath);
        r.Params = std::move(params);
        r.ContentType = std::string(kContentTypeJson);
        r.SignatureEncryptor = std::make_shared<HmacSignatureEncryptor>();
        return r;
    }

    static Params DeviceParams() {
        DeviceInfo info;
        info.mac_address = "02:00:00:00:00:01";
        info.bios_sn = "BIOS <1> & \"2\"";
        info.user_name = "HOST\\player \xc3\xa9";
        info.host = "Tab\there";
        return {{"app_id", 42}, {"data", ParamFromJson(DeviceInfoJson(info))}};
    }

    static json LastRequest(const StandIn& svc) { return svc.Stats().at("requests").back(); }
};

TEST_F(DoRequestTest, GetSendsSortedEscapedQueryAndClientInfo) {
    StandIn svc = StandIn::Spawn();
    Configure(svc.Base());
    const std::string token = svc.IssueToken();

    auto body = DoRequest({}, "GET", AccountRequest(service::kTokenCheckPath, Params{{"token", token}, {"b", "x y"}, {"a", "1&2"}}));
    ASSERT_TRUE(body.ok()) << body.failure().Text();
    EXPECT_EQ(json::parse(*body).at("access_token"), token);

    json seen = LastRequest(svc);
    EXPECT_EQ(seen["method"], "GET");
    EXPECT_EQ(seen["target"], "/v1/token/check?a=1%262&b=x+y&token=" + token);
    EXPECT_EQ(seen["body"], "");
    EXPECT_FALSE(seen["headers"].contains("content-type"));
    EXPECT_FALSE(seen["headers"].contains("x-tavorn-signature"));
    const std::string info = seen["headers"].value("x-tavorn-client-info", "");
    EXPECT_EQ(info.rfind("tavorn-pc-sdk/1.0.0 (host=", 0), 0u) << info;
    EXPECT_EQ(seen["headers"].value("user-agent", ""), "tavorn-pc-sdk/" + std::string(sdkVersion));
}

TEST_F(DoRequestTest, GetWithoutParamsHasNoQuery) {
    StandIn svc = StandIn::Spawn(R"({"rules":[{"path":"v1/user/profile","status":200,"body":"{}"}]})");
    Configure(svc.Base());
    ASSERT_TRUE(DoRequest({}, "GET", AccountRequest(service::kProfilePath)).ok());
    ASSERT_TRUE(DoRequest({}, "GET", AccountRequest(service::kProfilePath, Params{})).ok());
    for (const auto& seen : svc.Stats().at("requests")) EXPECT_EQ(seen["target"], "/v1/user/profile");
}

TEST_F(DoRequestTest, PostBodies) {
    StandIn svc = StandIn::Spawn(R"({"rules":[{"path":"echo","status":200,"body":"ok"}]})");
    Configure(svc.Base());
    const struct {
        const char* name;
        std::string contentType;
        std::optional<Params> params;
        const char* wantType;
        const char* wantBody;
    } cases[] = {
        {"form by default", "", Params{{"b", "x y"}, {"a", "1&2"}}, "application/x-www-form-urlencoded", "a=1%262&b=x+y"},
        {"form without params", "", std::nullopt, "application/x-www-form-urlencoded", ""},
        {"json", "application/json", Params{{"b", 1}, {"a", "<&>"}}, "application/json", R"({"a":"\u003c\u0026\u003e","b":1})"},
        {"json without params", "application/json", std::nullopt, "application/json", "null"},
    };
    for (const auto& c : cases) {
        Request r = AccountRequest("echo", c.params);
        r.ContentType = c.contentType;
        auto body = DoRequest({}, "POST", r);
        ASSERT_TRUE(body.ok()) << c.name << ": " << body.failure().Text();
        EXPECT_EQ(*body, "ok");
        json seen = LastRequest(svc);
        EXPECT_EQ(seen["method"], "POST") << c.name;
        EXPECT_EQ(seen["headers"].value("content-type", ""), c.wantType) << c.name;
        EXPECT_EQ(seen["body"], c.wantBody) << c.name;
    }
}

TEST_F(DoRequestTest, SignedDeviceRequestIsAcceptedByTheService) {
    StandIn svc = StandIn::Spawn(R"({"secret":"app-secret-1"})");
    Configure(svc.Base(), "app-secret-1");
    Request r = DeviceRequest(DeviceParams());

    auto body = DoRequest({}, "POST", r);
    ASSERT_TRUE(body.ok()) << body.failure().Text();
    EXPECT_FALSE(json::parse(*body)["data"].value("device_id", "").empty());

    json seen = LastRequest(svc);
    EXPECT_EQ(seen["signature_ok"], true);
    EXPECT_EQ(seen["body"], r.paramsJson());
    EXPECT_EQ(seen["headers"].value("x-tavorn-signature", ""),
              "hmac-sha256=" + HmacSha256Hex("app-secret-1", r.paramsJson()));
    // The record keeps its field order inside the sorted map.
    const std::string sent = seen["body"];
    EXPECT_LT(sent.find("\"app_id\""), sent.find("\"data\""));
    EXPECT_LT(sent.find("\"mac_address\""), sent.find("\"bios_sn\""));
    EXPECT_LT(sent.find("\"user_name\""), sent.find("\"host\""));
}

TEST_F(DoRequestTest, JsonBodyIsWhatTheServiceRebuilds) {
    // The stand-in rebuilds every JSON body from its value with its own writer.
    StandIn svc = StandIn::Spawn(R"({"secret":"k"})");
    Configure(svc.Base(), "k");
    Params p = DeviceParams();
    p["numbers"] = ParamList{1e-7, 1e-6, 0.1, 1.0, 1e20, 1e21, -2.5e-8, 0.1f, 123456789012345678LL, -7};
    p["texts"] = std::vector<std::string>{"ctl\x01\x1f\b\t\n", "<>&", "\u2028\u2029", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
                                          "q\"b\\", "\x7f/"};
    p["nested"] = ParamRecord{{"z", ParamList{}}, {"a", ParamRecord{{"y", true}, {"b", nullptr}}}};
    p["Upper"] = false;
    auto body = DoRequest({}, "POST", DeviceRequest(p));
    ASSERT_TRUE(body.ok()) << body.failure().Text();
    json seen = LastRequest(svc);
    EXPECT_EQ(seen["signature_ok"], true);
    EXPECT_EQ(seen["canonical"], true) << seen["body"];
}

TEST_F(DoRequestTest, SignatureWithEmptySecretUsesEmptyKey) {
    StandIn svc = StandIn::Spawn(R"({"secret":""})");
    Configure(svc.Base(), "");
    auto body = DoRequest({}, "POST", DeviceRequest(DeviceParams()));
    ASSERT_TRUE(body.ok()) << body.failure().Text();
    EXPECT_EQ(svc.Stats()["signature_failures"], 0);
}

TEST_F(DoRequestTest, WrongSecretIsRefusedWithStatusError) {
    StandIn svc = StandIn::Spawn(R"({"secret":"the-real-one"})");
    Configure(svc.Base(), "another");
    auto body = DoRequest({}, "POST", DeviceRequest(DeviceParams()));
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(StatusOf(body.failure()), 401);
    EXPECT_NE(body.failure().Text().find("401"), std::string::npos);
    EXPECT_NE(body.failure().Text().find(svc.Base() + "/v1/device/register"), std::string::npos);
    EXPECT_EQ(svc.Stats()["signature_failures"], 1);
}

TEST_F(DoRequestTest, StatusDecidesSuccess) {
    StandIn svc = StandIn::Spawn(R"({"rules":[
        {"path":"s302","status":302,"body":"moved-body"},
        {"path":"s304","status":304},
        {"path":"s399","status":399,"body":"edge"},
        {"path":"s404","status":404,"body":"missing"},
        {"path":"s199","status":199,"body":"early"}]})");
    Configure(svc.Base());
    auto ok302 = DoRequest({}, "GET", AccountRequest("s302"));
    ASSERT_TRUE(ok302.ok()) << ok302.failure().Text();
    EXPECT_EQ(*ok302, "moved-body");
    auto ok304 = DoRequest({}, "GET", AccountRequest("s304"));
    ASSERT_TRUE(ok304.ok()) << ok304.failure().Text();
    EXPECT_EQ(*ok304, "");
    EXPECT_TRUE(DoRequest({}, "GET", AccountRequest("s399")).ok());

    auto nf = DoRequest({}, "GET", AccountRequest("s404"));
    ASSERT_FALSE(nf.ok());
    EXPECT_EQ(StatusOf(nf.failure()), 404);
    EXPECT_EQ(nf.failure().Text().find("missing"), std::string::npos) << "the body is not read";
    EXPECT_EQ(svc.Count("s404"), 1);
}

TEST_F(DoRequestTest, RequestsThatCannotBeCreatedAreNotSent) {
    StandIn svc = StandIn::Spawn();
    Configure(svc.Base());

    Request nan = AccountRequest("v1/session/exchange", Params{{"x", std::nan("")}});
    nan.ContentType = std::string(kContentTypeJson);
    auto a = DoRequest({}, "POST", nan);
    ASSERT_FALSE(a.ok());
    EXPECT_FALSE(StatusOf(a.failure()));

    EXPECT_FALSE(DoRequest({}, "PUT", AccountRequest("v1/session/exchange")).ok());
    Request xml = AccountRequest("v1/session/exchange");
    xml.ContentType = "text/xml";
    EXPECT_FALSE(DoRequest({}, "POST", xml).ok());
    EXPECT_FALSE(DoRequest({}, "get", AccountRequest("v1/session/exchange")).ok());

    Configure("http://bad host:1");
    auto bad = DoRequest({}, "GET", AccountRequest("x"));
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.failure().Text().find("http://bad host:1/x"), std::string::npos) << bad.failure().Text();

    EXPECT_EQ(svc.Stats()["total"], 0);
}

TEST_F(DoRequestTest, NoAnswerIsASendingErrorWithTheTransportCause) {
    Configure("http://127.0.0.1:" + std::to_string(testing::ClosedPort()));
    auto r = DoRequest({}, "GET", AccountRequest("v1/token/check", Params{{"token", "t"}}));
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(StatusOf(r.failure()));
    ASSERT_NE(r.failure().Cause(), nullptr);
    EXPECT_NE(r.failure().Cause()->Code().value(), 0) << r.failure().Text();
}

// Failure texts reach log lines (the profile logs them) and the host: a token in the
// query is masked there, the rest of the address stays.
TEST_F(DoRequestTest, FailureTextsCarryNoTokenFromTheQuery) {
    StandIn svc = StandIn::Spawn(R"({"rules":[{"path":"*","status":401,"body":"no"}]})");
    const std::string closed = "http://127.0.0.1:" + std::to_string(testing::ClosedPort());
    const struct {
        const char* name;
        std::string base;
        std::string_view path;
        std::string param;
    } cases[] = {
        {"status", svc.Base(), service::kProfilePath, std::string(service::kProfileTokenParam)},
        {"sending", closed, service::kTokenCheckPath, std::string(service::kTokenCheckParam)},
        {"creation", "http://bad host:1", service::kTokenCheckPath, std::string(service::kTokenCheckParam)},
    };
    for (const auto& c : cases) {
        Configure(c.base);
        auto r = DoRequest({}, "GET", AccountRequest(c.path, Params{{c.param, "TOKENSECRET"}, {"app_id", "7"}}));
        ASSERT_FALSE(r.ok()) << c.name;
        const std::string text = r.failure().Text();
        EXPECT_EQ(text.find("TOKENSECRET"), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find(c.base + "/" + std::string(c.path) + "?"), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("app_id=7"), std::string::npos) << c.name << ": " << text;
    }
}

TEST_F(DoRequestTest, HttpsWithTrustedTestAuthority) {
    StandIn svc = StandIn::Spawn(R"({"tls":true})");
    ASSERT_EQ(svc.Base().rfind("https://localhost:", 0), 0u);
    // An override without a scheme gets https://.
    Configure(svc.HostPort());
    const std::string token = svc.IssueToken();
    auto body = DoRequest({}, "GET", AccountRequest(service::kTokenCheckPath, Params{{"token", token}}));
    ASSERT_TRUE(body.ok()) << body.failure().Text();
    EXPECT_EQ(json::parse(*body).at("access_token"), token);
}

TEST_F(DoRequestTest, UntrustedCertificateIsRefused) {
    StandIn svc = StandIn::Spawn(R"({"tls":"untrusted"})");
    Configure(svc.Base());
    auto body = DoRequest({}, "GET", AccountRequest(service::kTokenCheckPath, Params{{"token", "t"}}));
    ASSERT_FALSE(body.ok());
    EXPECT_FALSE(StatusOf(body.failure()));
    EXPECT_EQ(svc.Stats()["total"], 0) << "no request may pass an untrusted handshake";
}

}  // namespace
}  // namespace tavorn
