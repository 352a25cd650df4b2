// Credentials never reach a log line, whatever shape the text around them has.
#include <gtest/gtest.h>

#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/log_mask.h"
#include "sdk/common/model/json_text.h"

namespace tavorn {
namespace {

const std::string kMask(http_texts::kMask);

TEST(LogMaskTest, QueryParameters) {
    EXPECT_EQ(MaskUrl("https://a.test/v1/token/check?app_id=9&token=SECRET1#frag"),
              "https://a.test/v1/token/check?app_id=9&token=" + kMask);
    EXPECT_EQ(MaskUrl("https://a.test/p?access_token=S2&x=1&Refresh_Token=S3&code=S4"),
              "https://a.test/p?access_token=" + kMask + "&x=1&Refresh_Token=" + kMask + "&code=" + kMask);
    EXPECT_EQ(MaskUrl("https://a.test/p?acc%65ss_token=S5"), "https://a.test/p?acc%65ss_token=" + kMask);
    EXPECT_EQ(MaskUrl("https://a.test/p"), "https://a.test/p");
}

struct BodyCase {
    const char* name;
    std::string body;
    std::vector<std::string> secrets;
    std::vector<std::string> kept;  // what is no credential stays readable
};

TEST(LogMaskTest, HostileBodies) {
    const BodyCase cases[] = {
        {"well-formed answer", R"({"access_token":"S1","open_id":"visible","expiry_time":5})", {"S1"},
         {R"("open_id":"visible")", R"("expiry_time":5)"}},
        {"truncated inside the secret", R"({"open_id":"visible","access_token":"S1-cut-sho)", {"S1-cut-sho"},
         {"visible"}},
        {"truncated after the secret", R"({"refresh_token":"S2","open_id":"vis)", {"S2"}, {"\"open_id\":\"vis"}},
        {"JSON then other text", R"({"access_token":"S3"} trailing {"token":"S4"} and more)", {"S3", "S4"},
         {"trailing", "and more"}},
        {"nested secrets", R"({"data":{"tvx_session_token":"S5","game_auth_token":"S6","qmr_uid":7}})",
         {"S5", "S6"}, {R"("qmr_uid":7)"}},
        {"secrets in arrays", R"([{"refresh_token":"S7"},{"list":[{"access_token":"S8"}]}])", {"S7", "S8"}, {"list"}},
        {"a list under a secret key", R"({"tokens":["S9","S10"],"n":1})", {"S9", "S10"}, {R"("n":1)"}},
        {"an object under a secret key", R"({"token":{"value":"S11","deeper":{"x":"S12"}},"n":2})",
         {"S11", "S12"}, {R"("n":2)"}},
        {"an object under a secret key, cut short", R"({"token":{"value":"S13","x":[1,)", {"S13"}, {}},
        {"a number under a secret key", R"({"access_token":123456789,"n":3})", {"123456789"}, {R"("n":3)"}},
        {"escaped key", R"({"access\u005ftoken":"S14"})", {"S14"}, {}},
        {"spaces around the colon", "{\"access_token\" :\n \"S15\"}", {"S15"}, {}},
        {"escaped quote inside the secret", R"({"token":"S16\"S17","open_id":"visible"})", {"S16", "S17"},
         {"visible"}},
        {"address inside a member", R"({"url":"https://x.test/cb?app_id=1&access_token=S18#token=S19"})",
         {"S18", "S19"}, {"app_id=1"}},
        {"form body", "code=S20&device_id=d&token=S21", {"S20", "S21"}, {"device_id=d"}},
        {"form value with padding", "token=S22abc==&x=1", {"S22abc=="}, {"x=1"}},
        {"ill-formed UTF-8", "{\"access_token\":\"S23\",\"nickname\":\"a\xff\xed\xa0\x80" "b\"}", {"S23"},
         {"nickname"}},
        {"plain text", "plain text", {}, {"plain text"}},
    };
    for (const auto& c : cases) {
        const std::string masked = MaskBody(c.body);
        for (const auto& secret : c.secrets) EXPECT_EQ(masked.find(secret), std::string::npos) << c.name << ": " << masked;
        for (const auto& kept : c.kept) EXPECT_NE(masked.find(kept), std::string::npos) << c.name << ": " << masked;
        if (!c.secrets.empty()) {
            EXPECT_NE(masked.find(kMask), std::string::npos) << c.name;
        }
    }
}

TEST(LogMaskTest, BodyIsKeptAsSentApartFromTheSecrets) {
    // Member order, spacing and non-secret members stay as they were; only the value changes.
    EXPECT_EQ(MaskBody(R"({ "zeta": 1, "access_token": "S1", "alpha": null })"),
              R"({ "zeta": 1, "access_token": ")" + kMask + R"(", "alpha": null })");
    EXPECT_EQ(MaskBody(R"({"token":null,"b":"x=1"})"), R"({"token":null,"b":"x=1"})");
    EXPECT_EQ(MaskBody(""), "");
}

TEST(LogMaskTest, Headers) {
    HttpHeaders h;
    h.Add("X-Tavorn-Signature", "hmac-sha256=abc");
    h.Add("Cookie", "sid=S1");
    h.Add("Set-Cookie", "sid=S2; Path=/");
    h.Add("Set-Cookie", "other=S3");
    h.Add("Location", "https://a.test/cb?state=1&token=S4");
    h.Add("Content-Location", "/v1/x?access_token=S5&y=2");
    h.Add("Refresh", "0; url=https://a.test/p?refresh_token=S6");
    h.Add("Link", "<https://a.test/n?token=S7>; rel=next");
    h.Add("Location", "tavorn-cb://done#access_token=S8&open_id=o");
    h.Add("Content-Type", "application/json");
    const nlohmann::json masked = MaskedHeaders(h);
    const std::string text = *JsonText(masked);
    for (const char* secret : {"abc", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << ": " << text;
    EXPECT_EQ(masked["Set-Cookie"].size(), 2u);
    EXPECT_EQ(masked["Content-Type"][0], "application/json");
    EXPECT_EQ(masked["Location"][0], "https://a.test/cb?state=1&token=" + kMask);
    EXPECT_EQ(masked["Link"][0], "<https://a.test/n?token=" + kMask + ">; rel=next");
    EXPECT_NE(text.find("open_id=o"), std::string::npos) << text;
}

}  // namespace
}  // namespace tavorn
