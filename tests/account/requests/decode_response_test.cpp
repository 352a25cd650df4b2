// Reading answers into result records.
#include <gtest/gtest.h>

#include "sdk/account/records/token_records.h"
#include "sdk/account/records/user_profile.h"
#include "sdk/account/requests/api_result.h"
#include "sdk/account/requests/data_envelope.h"
#include "sdk/account/requests/decode_response.h"

namespace tavorn {
namespace {

RawResponse Body(const char* text) { return RawResponse{std::string(text)}; }

TEST(DecodeResponseTest, FlatRecord) {
    const auto p = decodeResponse<UserProfile>(
        Body(R"( {"UID": 12, "open_id": "o", "Nickname": "n", "unknown": [1,2], "icon": null} )"));
    ASSERT_TRUE(p.ok()) << p.failure().Text();
    EXPECT_EQ(p->Uid, 12u);  // matched without regard to letter case
    EXPECT_EQ(p->OpenId, "o");
    EXPECT_EQ(p->Nickname, "n");
    EXPECT_EQ(p->Icon, "");  // null leaves the zero value
}

TEST(DecodeResponseTest, ExactKeyWinsOverFoldedOne) {
    const auto p = decodeResponse<UserProfile>(Body(R"({"NICKNAME": "folded", "nickname": "exact"})"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->Nickname, "exact");
}

TEST(DecodeResponseTest, Errors) {
    const char* bodies[] = {
        "",                        // empty body
        "   ",                     // only whitespace
        "{",                       // malformed
        "{} {}",                   // two values
        R"({"uid": "12"})",        // text for a number
        R"({"uid": -1})",          // negative for an unsigned field
        R"({"uid": 1.5})",         // not an integer
        R"({"uid": 18446744073709551616})",  // too large
        R"({"nickname": 5})",      // number for a text
        R"([])",                   // not an object
        R"("text")",
    };
    for (const char* body : bodies) EXPECT_FALSE(decodeResponse<UserProfile>(Body(body)).ok()) << body;
    EXPECT_FALSE(decodeResponse<UserProfile>(RawResponse{}).ok());
}

TEST(DecodeResponseTest, TopLevelNullIsAllZero) {
    const auto t = decodeResponse<TokenResult>(Body(" null "));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->AccessToken, "");
    EXPECT_EQ(t->ExpiryTime, 0);
}

TEST(DecodeResponseTest, Envelopes) {
    struct Case {
        const char* body;
        bool hasData;
    } cases[] = {{"{}", false}, {R"({"data": null})", false}, {R"({"data": {}})", true},
                 {R"({"DATA": {"tvx_session_token": "s"}})", true}};
    for (const auto& c : cases) {
        const auto e = decodeResponse<DataEnvelope<SessionTokens>>(Body(c.body));
        ASSERT_TRUE(e.ok()) << c.body;
        EXPECT_EQ(e->Data != nullptr, c.hasData) << c.body;
    }
    const auto e = decodeResponse<DataEnvelope<SessionTokens>>(Body(R"({"DATA": {"tvx_session_token": "s"}})"));
    EXPECT_EQ(e->Data->TvxSessionToken, "s");
    EXPECT_FALSE(decodeResponse<DataEnvelope<SessionTokens>>(Body(R"({"data": 3})")).ok());
}

TEST(GetResultTest, CallsExactlyOneSide) {
    struct Seen {
        int success = 0, error = 0;
        std::string errorText;
        std::int64_t sdkCode = 0;
    };
    auto run = [](const ApiResult<UserProfile>* r) {
        Seen s;
        GetResult<UserProfile>(
            r, [&](UserProfile) { ++s.success; },
            [&](Failure f) {
                ++s.error;
                s.errorText = f.Text();
                if (const SdkError* e = f.FindSdkError()) s.sdkCode = e->ErrorCode();
            });
        return s;
    };
    Seen absent = run(nullptr);
    EXPECT_EQ(absent.error, 1);
    EXPECT_EQ(absent.sdkCode, 1005);

    ApiResult<UserProfile> failed;
    failed.Err = Failure("status 500");
    Seen f = run(&failed);
    EXPECT_EQ(f.error, 1);
    EXPECT_EQ(f.errorText, "status 500");  // unchanged
    EXPECT_EQ(f.success, 0);

    ApiResult<UserProfile> empty;
    EXPECT_EQ(run(&empty).sdkCode, 1005);

    ApiResult<UserProfile> ok;
    ok.Data = std::make_shared<UserProfile>();
    Seen s = run(&ok);
    EXPECT_EQ(s.success, 1);
    EXPECT_EQ(s.error, 0);
}

}  // namespace
}  // namespace tavorn
