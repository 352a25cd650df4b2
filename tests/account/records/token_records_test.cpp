#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "sdk/account/records/login_record.h"
#include "sdk/account/records/token_records.h"
#include "sdk/account/records/user_profile.h"

namespace tavorn {
namespace {

TokenResult FullToken() {
    TokenResult t;
    t.ExpiryTime = 1900000000;
    t.OpenId = "open-1";
    t.AccessToken = "access-1";
    t.MainActivePlatform = 3;
    t.Platform = 1;
    t.CreateTime = 1700000000;
    t.Scope = std::vector<std::string>{"profile", "friends"};
    t.RefreshToken = "refresh-1";
    t.Error = "error_token";
    return t;
}

TEST(TokenRecordJson, WritesMembersInFieldOrderAndLeavesOutEmptyOnes) {
    struct Case {
        const char* name;
        TokenResult token;
        const char* json;
    };
    TokenResult emptyList;
    emptyList.Scope = std::vector<std::string>{};
    const Case cases[] = {
        {"all empty", TokenResult{}, R"({"main_active_platform":0,"platform":0,"create_time":0,"scope":null})"},
        {"empty scope list", emptyList, R"({"main_active_platform":0,"platform":0,"create_time":0,"scope":[]})"},
        {"all set", FullToken(),
         R"({"expiry_time":1900000000,"open_id":"open-1","access_token":"access-1","main_active_platform":3,)"
         R"("platform":1,"create_time":1700000000,"scope":["profile","friends"],"refresh_token":"refresh-1",)"
         R"("error":"error_token"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordJsonText(c.token), c.json) << c.name;
}

TEST(TokenRecordJson, OtherRecordsKeepEveryMember) {
    EXPECT_EQ(RecordJsonText(LoginSuccessInfo{}),
              R"({"login_platform":0,"original_platform":0,"primary_platform":0,"open_id":"","token":""})");
    EXPECT_EQ(RecordJsonText(SessionTokens{"s", "g", 18446744073709551615ull}),
              R"({"tvx_session_token":"s","game_auth_token":"g","qmr_uid":18446744073709551615})");
    LastLoginRecord record{1, 1700000001, TokenResult{}};
    EXPECT_EQ(RecordJsonText(record),
              R"({"login_platform":1,"last_inspect_time":1700000001,"token_ret":)"
              R"({"main_active_platform":0,"platform":0,"create_time":0,"scope":null}})");
}

TEST(TokenRecordJson, ReadsBackWhatItWrites) {
    LastLoginRecord record{1, 1700000001, FullToken()};
    auto back = nlohmann::json::parse(RecordJsonText(record)).get<LastLoginRecord>();
    EXPECT_EQ(RecordJsonText(back), RecordJsonText(record));

    // Missing members stay zero, unknown ones are ignored, null is zero, and keys match
    // without regard to letter case.
    auto partial = nlohmann::json::parse(R"({"OPEN_ID":"o","scope":null,"extra":[1,2],"expiry_time":null})")
                       .get<TokenResult>();
    EXPECT_EQ(partial.OpenId, "o");
    EXPECT_FALSE(partial.Scope.has_value());
    EXPECT_EQ(partial.ExpiryTime, 0);
    EXPECT_EQ(nlohmann::json(nullptr).get<TokenResult>().AccessToken, "");
}

// Texts a service or an address may hand over: characters the writer escapes and
// numbers at their type's limits.
const std::string kAwkward = "<a&b>\u2028\u2029\"\\\x01\t\xc3\xa9";

template <class Record>
void ExpectReadBackEqual(const Record& record, const char* name) {
    const std::string text = RecordJsonText(record);
    for (const char* raw : {"<", ">", "&", "\u2028", "\u2029"})
        EXPECT_EQ(text.find(raw), std::string::npos) << name << ": " << text;
    const auto back = nlohmann::ordered_json::parse(text).get<Record>();
    EXPECT_TRUE(back == record) << name << ": " << text;
}

TEST(TokenRecordJson, EveryRecordReadsBackEqual) {
    TokenResult token = FullToken();
    token.OpenId = kAwkward;
    token.AccessToken = kAwkward;
    token.ExpiryTime = INT64_MAX;
    token.CreateTime = INT64_MIN;
    token.Scope = std::vector<std::string>{kAwkward, ""};
    ExpectReadBackEqual(token, "token record");
    ExpectReadBackEqual(LoginSuccessInfo{1, 2, 3, kAwkward, kAwkward}, "login information");
    ExpectReadBackEqual(SessionTokens{kAwkward, kAwkward, 18446744073709551615ull}, "session tokens");
    ExpectReadBackEqual(LastLoginRecord{1, 1700000001, token}, "last login record");
    ExpectReadBackEqual(UserProfile{18446744073709551615ull, kAwkward, -1, 3, 1, kAwkward, kAwkward}, "profile");
}

TEST(TokenRecordJson, InvalidUtf8IsWrittenAsReplacementCharacters) {
    // A token taken from an address can hold any bytes; the record is still written.
    LastLoginRecord record{1, 5, FullToken()};
    record.TokenRet.AccessToken = "ab\xff\xc3";
    const std::string text = RecordJsonText(record);
    EXPECT_NE(text.find(R"("access_token":"ab\ufffd\ufffd")"), std::string::npos) << text;
    EXPECT_EQ(nlohmann::json::parse(text).get<LastLoginRecord>().TokenRet.AccessToken,
              "ab\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(TokenRecordJson, WrongTypesAndRangesAreDecodingErrors) {
    const char* bad[] = {
        R"({"expiry_time":"12"})",      R"({"expiry_time":1.5})",     R"({"open_id":5})",
        R"({"platform":4294967296})",  R"({"scope":"one"})",         R"({"scope":[1]})",
        R"([1,2])",                     R"({"token_ret":5})",
    };
    for (const char* text : bad) {
        auto j = nlohmann::json::parse(text);
        EXPECT_ANY_THROW({
            if (j.contains("token_ret"))
                (void)j.get<LastLoginRecord>();
            else
                (void)j.get<TokenResult>();
        }) << text;
    }
    EXPECT_ANY_THROW((void)nlohmann::json::parse(R"({"qmr_uid":-1})").get<SessionTokens>());
}

TEST(TokenValidity, NeedsTokenOpenIdAndAnExpiryAfterNow) {
    const std::int64_t now = 1800000000;
    struct Case {
        const char* name;
        std::string access;
        std::string openId;
        std::int64_t expiry;
        bool valid;
    };
    const Case cases[] = {
        {"one second ahead", "a", "o", now + 1, true},
        {"equal to now", "a", "o", now, false},
        {"passed", "a", "o", now - 1, false},
        {"expiry zero", "a", "o", 0, false},
        {"expiry negative", "a", "o", -5, false},
        {"no access token", "", "o", now + 100, false},
        {"no open id", "a", "", now + 100, false},
    };
    for (const auto& c : cases) {
        TokenResult t;
        t.AccessToken = c.access;
        t.OpenId = c.openId;
        t.ExpiryTime = c.expiry;
        EXPECT_EQ(t.IsValidAt(now), c.valid) << c.name;
    }
    TokenResult live = FullToken();
    live.ExpiryTime = UnixSecondsNow() + 3600;
    EXPECT_TRUE(live.IsValid());
    live.ExpiryTime = UnixSecondsNow();
    EXPECT_FALSE(live.IsValid());
}

TEST(TokenRecords, LoginInformationComesFromTheRecord) {
    LastLoginRecord record{1, 5, FullToken()};
    LoginSuccessInfo info = MakeLoginSuccessInfo(record);
    EXPECT_EQ(info.LoginPlatform, 1);
    EXPECT_EQ(info.OriginalPlatform, 1);
    EXPECT_EQ(info.PrimaryPlatform, 3);
    EXPECT_EQ(info.OpenId, "open-1");
    EXPECT_EQ(info.Token, "access-1");
}

TEST(CurrentLoginRecord, ReportsMissingInvalidAndCopies) {
    InitErrorMessages();
    setLastLoginRecord(nullptr);
    auto none = getLastLoginRecord();
    EXPECT_FALSE(none.Record);
    ASSERT_TRUE(none.Error);
    EXPECT_EQ(none.Error->ErrorCode(), 3008);

    auto live = std::make_shared<LastLoginRecord>(LastLoginRecord{1, 7, FullToken()});
    live->TokenRet.ExpiryTime = UnixSecondsNow() + 3600;
    setLastLoginRecord(live);
    auto got = getLastLoginRecord();
    ASSERT_TRUE(got.Record);
    EXPECT_FALSE(got.Error);
    got.Record->TokenRet.AccessToken = "changed";
    EXPECT_EQ(getLastLoginRecord().Record->TokenRet.AccessToken, "access-1");

    auto expired = std::make_shared<LastLoginRecord>(LastLoginRecord{1, 7, FullToken()});
    expired->TokenRet.ExpiryTime = UnixSecondsNow() - 1;
    setLastLoginRecord(expired);
    auto stale = getLastLoginRecord();
    EXPECT_FALSE(stale.Record);
    ASSERT_TRUE(stale.Error);
    EXPECT_EQ(stale.Error->ErrorCode(), 3007);

    setLastLoginRecord(nullptr);
    EXPECT_EQ(getLastLoginRecord().Error->ErrorCode(), 3008);
}

}  // namespace
}  // namespace tavorn
