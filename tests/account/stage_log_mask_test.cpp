// Credentials never reach a log line.
#include <gtest/gtest.h>

#include "sdk/account/http_texts.h"
#include "sdk/account/log_mask.h"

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

TEST(LogMaskTest, Bodies) {
    const std::string json = MaskBody(
        R"({"access_token":"S1","data":{"tvx_session_token":"S2","game_auth_token":"S3","qmr_uid":5},)"
        R"("list":[{"refresh_token":"S4"}],"open_id":"visible"})");
    for (const char* secret : {"S1", "S2", "S3", "S4"}) EXPECT_EQ(json.find(secret), std::string::npos) << json;
    EXPECT_NE(json.find("visible"), std::string::npos);
    EXPECT_NE(json.find("\"qmr_uid\":5"), std::string::npos);

    // An answer with ill-formed UTF-8 (a stray byte, a surrogate) is masked all the same.
    const std::string bad = MaskBody("{\"access_token\":\"S6\",\"nickname\":\"a\xff\xed\xa0\x80" "b\"}");
    EXPECT_EQ(bad.find("S6"), std::string::npos) << bad;
    EXPECT_NE(bad.find("nickname"), std::string::npos) << bad;

    EXPECT_EQ(MaskBody("code=S5&device_id=d"), "code=" + kMask + "&device_id=d");
    EXPECT_EQ(MaskBody("plain text"), "plain text");
    EXPECT_EQ(MaskBody(""), "");
}

TEST(LogMaskTest, Headers) {
    HttpHeaders h;
    h.Add("X-Tavorn-Signature", "hmac-sha256=abc");
    h.Add("Cookie", "sid=S1");
    h.Add("Set-Cookie", "sid=S2; Path=/");
    h.Add("Set-Cookie", "other=S3");
    h.Add("Content-Type", "application/json");
    const std::string text = MaskedHeaders(h).dump();
    for (const char* secret : {"abc", "S1", "S2", "S3"}) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_EQ(MaskedHeaders(h)["Set-Cookie"].size(), 2u);
    EXPECT_EQ(MaskedHeaders(h)["Content-Type"][0], "application/json");
}

}  // namespace
}  // namespace tavorn
