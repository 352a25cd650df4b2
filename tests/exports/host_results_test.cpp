// The records handed to the host: their fields on success and on failure, and the
// platform table the login options go through.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sdk/exports/host_platform.h"
#include "sdk/exports/host_results.h"

namespace tavorn {
namespace {

std::string S(const char* s) { return s ? s : "<null>"; }

const SdkError kFailure{3007, "token invalid or no valid login record"};
const std::string kFailureText = "error 3007: token invalid or no valid login record";

TEST(HostResults, SuccessHeaderIsOneAndSuccess) {
    HostResult<login_result> r(LoginResultOf(LoginSuccessInfo{1, 1, 1, "oid", "tok"}));
    EXPECT_EQ(r.get().header.code, 1);
    EXPECT_EQ(S(r.get().header.message), "success");
    EXPECT_EQ(r.get().header.reserved, 0u);
    EXPECT_EQ(S(r.get().token), "tok");
}

TEST(HostResults, LoginTokenEmptyOnSuccessNullOnFailure) {
    HostResult<login_result> empty(LoginResultOf(LoginSuccessInfo{}));
    ASSERT_NE(empty.get().token, nullptr);
    EXPECT_EQ(S(empty.get().token), "");

    HostResult<login_result> failed(LoginResultOf(kFailure));
    EXPECT_EQ(failed.get().header.code, 3007);
    EXPECT_EQ(S(failed.get().header.message), kFailureText);
    EXPECT_EQ(failed.get().header.reserved, 0u);
    EXPECT_EQ(failed.get().token, nullptr);
}

TEST(HostResults, LogoutFlag) {
    HostResult<logout_result> ok(LogoutResultOf(true));
    EXPECT_EQ(ok.get().header.code, 1);
    EXPECT_TRUE(ok.get().ok);
    HostResult<logout_result> failed(LogoutResultOf(kFailure));
    EXPECT_EQ(failed.get().header.code, 3007);
    EXPECT_EQ(S(failed.get().header.message), kFailureText);
    EXPECT_FALSE(failed.get().ok);
}

TEST(HostResults, ExchangeKeepsThePassedTextAndPrintsTheLargestUserNumberUnsigned) {
    HostResult<exchange_result> r(
        ExchangeResultOf(TokenExchangeResult{"given", "st", "ga", std::numeric_limits<std::uint64_t>::max()}));
    EXPECT_EQ(S(r.get().token), "given");
    EXPECT_EQ(S(r.get().tvx_session_token), "st");
    EXPECT_EQ(S(r.get().game_auth_token), "ga");
    EXPECT_EQ(S(r.get().qmr_uid), "18446744073709551615");

    HostResult<exchange_result> failed(ExchangeResultOf(kFailure));
    EXPECT_EQ(failed.get().header.code, 3007);
    EXPECT_EQ(failed.get().token, nullptr);
    EXPECT_EQ(failed.get().tvx_session_token, nullptr);
    EXPECT_EQ(failed.get().game_auth_token, nullptr);
    EXPECT_EQ(failed.get().qmr_uid, nullptr);
}

TEST(HostResults, UserInfoOnSuccessAndFailure) {
    UserProfile p;
    p.Uid = std::numeric_limits<std::uint64_t>::max();
    p.Gender = (std::int64_t{1} << 32) + 2;  // truncated to 32 bits
    p.Nickname = "Player";
    p.Icon = "https://x/i.png";
    HostResult<user_info_result> r(UserInfoResultOf(p));
    EXPECT_EQ(S(r.get().icon), "https://x/i.png");
    EXPECT_EQ(S(r.get().nickname), "Player");
    EXPECT_EQ(S(r.get().uid), "18446744073709551615");
    EXPECT_EQ(r.get().gender, 2);

    HostResult<user_info_result> failed(UserInfoResultOf(kFailure));
    EXPECT_EQ(failed.get().header.code, 3007);
    EXPECT_EQ(S(failed.get().icon), "");
    EXPECT_EQ(S(failed.get().nickname), "");
    EXPECT_EQ(S(failed.get().uid), "0");
    EXPECT_EQ(failed.get().gender, 0);
}

TEST(HostResults, AMovedRecordIsFreedOnceByItsLastOwner) {
    HostResult<login_result> a(LoginResultOf(LoginSuccessInfo{0, 0, 0, "", "t"}));
    const char* token = a.get().token;
    HostResult<login_result> b(std::move(a));
    EXPECT_EQ(b.get().token, token);
    HostResult<login_result> c(LoginResultOf(kFailure));
    c = std::move(b);  // frees c's own strings, takes b's
    EXPECT_EQ(S(c.get().token), "t");
}

TEST(HostPlatform, TableAndValuesAboveIt) {
    const struct {
        std::int32_t host;
        Platform want;
    } cases[] = {{0, 0},  {1, 1},   {2, 0},   {3, 3},  {4, 4},          {5, 5},
                 {6, 6},  {7, 7},   {8, 8},   {9, 0},  {10, 10},        {11, 11},
                 {12, 0}, {-1, 0},  {-11, 0}, {1000, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const auto& c : cases) EXPECT_EQ(PlatformFromHost(c.host), c.want) << c.host;
}

}  // namespace
}  // namespace tavorn
