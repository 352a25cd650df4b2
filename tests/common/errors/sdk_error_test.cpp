#include "sdk/common/errors/sdk_error.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace tavorn {
namespace {

class SdkErrorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitErrorMessages(); }
};

TEST_F(SdkErrorTest, TableHoldsTheFiftyTwoCodesAndNo1007) {
    EXPECT_EQ(ErrorMessageCount(), 52u);
    for (std::int64_t code : {-1, 1001, 1002, 1004, 1009, 3000, 3009, 2000, 4000, 4010, 5000, 5017, 6000, 6002})
        EXPECT_FALSE(StandardMessage(code).empty()) << code;
    for (std::int64_t code : {1007, 1010, 3010, 4011, 5018, 6003, 0, 1})
        EXPECT_TRUE(StandardMessage(code).empty()) << code;
    EXPECT_EQ(NewSdkError(1007), SdkError(1007, ""));
}

TEST_F(SdkErrorTest, ChosenMeaningsOfTheLoginWindowCodes) {
    EXPECT_EQ(NewSdkError(1002).Message(), "the player closed the login window");
    EXPECT_EQ(NewSdkError(1004).Message(), "no WebView2 runtime is available");
}

TEST_F(SdkErrorTest, AppendMessage) {
    struct Case {
        const char* message;
        const char* appended;
        const char* expected;
    } cases[] = {{"", "B", "B"}, {"A", "B", "A, B"}, {"A", "", "A, "}};
    for (const auto& c : cases) {
        SdkError e = SdkError(1005, c.message).AppendMessage(c.appended);
        EXPECT_EQ(e.Message(), c.expected);
        EXPECT_EQ(e.ErrorCode(), 1005);
    }
    SdkError original(3000, "A");
    original.AppendMessage("B");
    EXPECT_EQ(original.Message(), "A") << "values are immutable";
}

TEST_F(SdkErrorTest, ErrorTextShowsCodeThenMessage) {
    std::string text = SdkError(3007, "token invalid").Error();
    auto code_at = text.find("3007");
    auto message_at = text.find("token invalid");
    ASSERT_NE(code_at, std::string::npos);
    ASSERT_NE(message_at, std::string::npos);
    EXPECT_LT(code_at, message_at);
    EXPECT_NE(SdkError(-1, "x").Error().find("-1"), std::string::npos);
}

TEST_F(SdkErrorTest, IsComparesCodesThroughTheChain) {
    SdkError x(3007, "x");
    EXPECT_TRUE(x.Is(SdkError(3007, "y")));
    EXPECT_FALSE(x.Is(SdkError(3008, "x")));
    EXPECT_TRUE(x.Is(Failure::Wrap("outer", Failure::Wrap("middle", Failure(SdkError(3007, "y"))))));
    EXPECT_FALSE(x.Is(Failure::Wrap("outer", Failure("plain"))));
}

TEST_F(SdkErrorTest, FromErrorFindsAWrappedSdkErrorUnchanged) {
    SdkError inner(3000, "cannot open");
    EXPECT_EQ(FromError(Failure::Wrap("open store", Failure(inner))), inner);
}

TEST_F(SdkErrorTest, FromErrorMapsPlatformConditions) {
    struct Case {
        unsigned long win32;
        std::int64_t code;
    } cases[] = {{ERROR_FILE_NOT_FOUND, 1008}, {ERROR_PATH_NOT_FOUND, 1008}, {ERROR_ACCESS_DENIED, 1001},
                 {ERROR_INVALID_PARAMETER, 1006}, {ERROR_NOT_ENOUGH_MEMORY, -1}};
    for (const auto& c : cases) {
        Failure f = Failure::Wrap("context", Failure::FromWin32(c.win32, "call"));
        SdkError e = FromError(f);
        EXPECT_EQ(e.ErrorCode(), c.code) << c.win32;
        EXPECT_EQ(e.Message(), f.Text()) << "the failure's own text, never the table's";
    }
    EXPECT_EQ(FromError(Failure(std::make_error_code(std::errc::invalid_argument), "bad")).ErrorCode(), 1006);
    EXPECT_EQ(FromError(Failure("anything")).ErrorCode(), -1);
}

TEST_F(SdkErrorTest, FromErrorOnOpeningAMissingFile) {
    HANDLE h = CreateFileW(L"C:\\no-such-folder-tavorn\\missing.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);
    Failure f = Failure::FromWin32(GetLastError(), "open missing.txt");
    SdkError e = FromError(f);
    EXPECT_EQ(e.ErrorCode(), 1008);
    EXPECT_EQ(e.Message(), f.Text());
}

TEST_F(SdkErrorTest, ConvertToSdkErrorIsExact) {
    const SdkError fallback(3007, "fallback");
    struct Case {
        const char* server;
        std::int64_t code;
    } cases[] = {{"auth_error", 3008},       {"error_token", 3007},   {"error_token_session", 3007},
                 {"server_error", 1005},     {"invalid_grant", 3005}, {"error_user_ban", 3006},
                 {"error_account_swapped", 3009}};
    for (const auto& c : cases) {
        SdkError e = ConvertToSdkError(c.server, fallback);
        EXPECT_EQ(e, NewSdkError(c.code)) << c.server;
    }
    for (const char* other : {"Error_token", "error_token ", "", "unknown"})
        EXPECT_EQ(ConvertToSdkError(other, fallback), fallback) << other;
}

TEST_F(SdkErrorTest, JsonForm) {
    nlohmann::json j = SdkError(1005, "service request failed, timeout");
    EXPECT_EQ(j.dump(), R"({"error_code":1005,"error_message":"service request failed, timeout"})");
    EXPECT_EQ(j.get<SdkError>(), SdkError(1005, "service request failed, timeout"));
}

}  // namespace
}  // namespace tavorn
