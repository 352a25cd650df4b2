// Login through the real DLL, the stand-in services and the stand-in browser: the
// page's redirect, refused platforms, the page's and the check's failures, and the
// player closing the window before and after the end of the login.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace tavorn::testing {
namespace {

using LoginE2e = SdkE2eTest;

TEST_F(LoginE2e, ThePageRedirectLogsThePlayerInAndTheWindowCloses) {
    const std::string token = LogIn();
    EXPECT_EQ(token.rfind("at-", 0), 0u) << token;
    EXPECT_EQ(TokenChecks(), 1);
    EXPECT_EQ(SdkExports::WindowClosedCalls(), 0);
    // The window goes by itself after the end of the login.
    EXPECT_TRUE(WaitFor([] { return BrowserGone() && !FindLoginWindow(); }));

    const Delivered last = Keep(sdk_.GetLastLoginRecord());
    EXPECT_EQ(last.code, 1);
    EXPECT_EQ(last.token, token);
}

TEST_F(LoginE2e, ThePageIsAskedForWithItsSevenParametersSortedByName) {
    LogIn();
    std::string target;
    const nlohmann::json stats = service_.Stats();
    for (const auto& r : stats.at("requests"))
        if (r.value("path", "") == std::string(service::kLoginPagePath)) target = r.value("target", "");
    const auto q = target.find('?');
    ASSERT_NE(q, std::string::npos) << target;
    const std::string query = target.substr(q + 1);
    std::vector<std::string> names;
    for (size_t at = 0; at < query.size();) {
        const size_t amp = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, amp - at);
        names.push_back(pair.substr(0, pair.find('=')));
        at = amp + 1;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"app_id", "client", "display", "locale", "platform", "prompt",
                                               "response_type"}))
        << query;
    for (const char* pair : {"app_id=1001", "display=normal", "platform=1", "prompt=login", "response_type=token"})
        EXPECT_NE(query.find(pair), std::string::npos) << pair << " in " << query;
    EXPECT_EQ(query.find("locale=&"), std::string::npos) << "a locale is always sent: " << query;
}

TEST_F(LoginE2e, SuccessRecordHeader) {
    const Delivered d = Keep(sdk_.Login(1));
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 1);
    EXPECT_EQ(d.message, "success");
    EXPECT_EQ(d.reserved, 0u);
}

TEST_F(LoginE2e, PlatformsWithoutAWebLoginAreRefusedWithoutAWindow) {
    const struct {
        std::int32_t platform;
        std::int32_t code;
    } cases[] = {{0, 1006}, {2, 1006}, {4, 1006}, {9, 1006}, {12, 1006}, {-1, 1006},
                 {INT32_MIN, 1006}, {3, 1001}, {5, 1001}, {8, 1001}, {10, 1001}, {11, 1001}};
    for (const auto& c : cases) {
        const Delivered d = sdk_.Login(c.platform);
        EXPECT_EQ(d.calls, 1) << c.platform;
        EXPECT_EQ(d.code, c.code) << c.platform;
        EXPECT_EQ(d.message, c.code == 1006 ? "error 1006: invalid argument"
                                            : "error 1001: permission denied or login platform not supported")
            << c.platform;
        EXPECT_EQ(d.reserved, 0u);
        EXPECT_EQ(d.token, std::nullopt) << c.platform;
    }
    const Delivered none = sdk_.Login(nullptr);
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(none.code, 1006);
    EXPECT_EQ(none.token, std::nullopt);

    EXPECT_EQ(BrowsersMade(), 0);
    EXPECT_EQ(FindLoginWindow(), nullptr);
    EXPECT_EQ(service_.Count(std::string(service::kLoginPagePath)), 0);
}

TEST_F(LoginE2e, ThePageErrorsAndTheTokenCheckFailures) {
    const struct {
        nlohmann::json behaviour;
        std::int32_t code;
        const char* message;
    } cases[] = {
        {{{"login_error", "user_banned"}}, 3006, "error 3006: account banned"},
        {{{"login_error", "the page broke"}}, 3000, "error 3000: the page broke"},
        {{{"token", {{"error", "invalid_grant"}}}}, 3005, "error 3005: invalid grant"},
        {{{"token", {{"error", "no such text"}}}}, 3007, "error 3007: token invalid or no valid login record"},
    };
    for (const auto& c : cases) {
        nlohmann::json b = c.behaviour;
        b["secret"] = kSecret;
        b["login_redirect"] = true;
        service_.SetBehaviour(b);
        const Delivered d = sdk_.Login(1);
        EXPECT_EQ(d.calls, 1) << b.dump();
        EXPECT_EQ(d.code, c.code) << b.dump();
        EXPECT_EQ(d.message, c.message) << b.dump();
        EXPECT_EQ(d.token, std::nullopt);
        EXPECT_TRUE(WaitFor([] { return BrowserGone(); })) << "the window closes after a failed end, too";
    }
    // Nothing was stored by any of them.
    EXPECT_EQ(sdk_.GetLastLoginRecord().code, 3007);
}

TEST_F(LoginE2e, AStoreThatCannotBeOpenedAtTheEndIs3000) {
    // A file where the store's folder would be.
    WriteFile(folder_ + "\\E2e\\" + kAppId + "\\KV", "not a folder");
    const Delivered d = sdk_.Login(1);
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 3000);
    EXPECT_EQ(d.message.value_or("").rfind("error 3000: cannot open the login store, store folder unavailable", 0), 0u)
        << *d.message;
    EXPECT_EQ(d.token, std::nullopt);
    EXPECT_EQ(TokenChecks(), 0);
    EXPECT_TRUE(WaitFor([] { return BrowserGone(); })) << "the window still closes";
}

TEST_F(LoginE2e, ACheckThatGetsNoAnswerIs1005) {
    service_.SetBehaviour({{"secret", kSecret},
                           {"login_redirect", true},
                           {"rules", {{{"path", std::string(service::kTokenCheckPath)}, {"status", 404}}}}});
    const Delivered d = sdk_.Login(1);
    EXPECT_EQ(d.code, 1005);
    EXPECT_EQ(d.message.value_or("").rfind("error 1005: service request failed", 0), 0u) << *d.message;
    EXPECT_EQ(d.token, std::nullopt);
}

TEST_F(LoginE2e, ThePlayerClosesTheWindowBeforeTheEnd) {
    service_.SetBehaviour({{"secret", kSecret}});  // the page waits for its button
    LoginThread login(sdk_, login_params{1, nullptr});
    ASSERT_TRUE(WaitFor([] { return PageLoaded(); }));
    const HWND window = FindLoginWindow();
    ASSERT_NE(window, nullptr);
    CloseAsPlayer(window);

    const Delivered d = login.Join();
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 1002);
    EXPECT_EQ(d.message, "error 1002: the player closed the login window");
    EXPECT_EQ(d.token, std::nullopt);
    EXPECT_EQ(SdkExports::WindowClosedCalls(), 1);
    EXPECT_EQ(d.windowClosedBefore, 1);
    EXPECT_FALSE(d.loginWindowAtResult);
    EXPECT_FALSE(SdkExports::WindowClosedOnCaller());
    EXPECT_EQ(TokenChecks(), 0);
    EXPECT_TRUE(WaitFor([] { return BrowserGone() && !FindLoginWindow(); }));
}

TEST_F(LoginE2e, ThePlayerClosesTheWindowAfterTheEndAndTheLoginStillArrives) {
    // The check takes long enough that Login is still waiting when the player closes.
    service_.SetBehaviour(
        {{"secret", kSecret}, {"rules", {{{"path", std::string(service::kTokenCheckPath)}, {"delay_ms", 2000}}}}});
    const std::string token = service_.IssueToken();
    LoginThread login(sdk_, login_params{1, nullptr});
    ASSERT_TRUE(WaitFor([] { return PageLoaded(); }));
    const HWND window = FindLoginWindow();
    ASSERT_NE(window, nullptr);
    AtEndOfLogin closer(window, [window] { CloseAsPlayer(window); });
    ASSERT_TRUE(closer.Installed());
    ASSERT_TRUE(Hooks().FollowLink(-1, EndOfLoginAddress(token).c_str()));  // the page ends the login

    const Delivered d = Keep(login.Join());
    EXPECT_TRUE(closer.Fired());
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 1) << d.message.value_or("");
    EXPECT_EQ(d.token, token);
    EXPECT_EQ(SdkExports::WindowClosedCalls(), 1);
    EXPECT_EQ(Keep(sdk_.GetLastLoginRecord()).token, token);
}

TEST_F(LoginE2e, ASecondEndOfLoginAddressIsNotHandled) {
    service_.SetBehaviour({{"secret", kSecret}});
    const std::string first = service_.IssueToken();
    const std::string second = service_.IssueToken();
    LoginThread login(sdk_, login_params{1, nullptr});
    ASSERT_TRUE(WaitFor([] { return PageLoaded(); }));
    const HWND window = FindLoginWindow();
    ASSERT_NE(window, nullptr);
    // The second address starts once the first has, before the window's close.
    const std::wstring again = EndOfLoginAddress(second);
    AtEndOfLogin repeat(window, [&again] { Hooks().FollowLink(-1, again.c_str()); });
    ASSERT_TRUE(repeat.Installed());
    ASSERT_TRUE(Hooks().FollowLink(-1, EndOfLoginAddress(first).c_str()));

    const Delivered d = Keep(login.Join());
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.token, first);
    EXPECT_TRUE(WaitFor([] { return BrowserGone(); }));
    EXPECT_TRUE(repeat.Fired());
    EXPECT_TRUE(AnyNavigationStarted(U8(again))) << "the second address did start";
    EXPECT_EQ(TokenChecks(), 1);
    EXPECT_EQ(Keep(sdk_.GetLastLoginRecord()).token, first);
}

TEST_F(LoginE2e, NullFunctionsStillRunTheLoginToItsEnd) {
    login_params p{1, nullptr};
    const Delivered d = sdk_.Login(&p, /*with_callback=*/false);
    EXPECT_EQ(d.calls, 0);
    // The login ran to its end: the record is stored and the window goes.
    const Delivered last = Keep(sdk_.GetLastLoginRecord());
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(WaitFor([] { return BrowserGone(); }));
}

TEST_F(LoginE2e, TheHostsRectangleIsReadAsXYWidthHeightAndANegativeXCentres) {
    service_.SetBehaviour({{"secret", kSecret}});
    const std::int32_t rect[4] = {-1, 5, 640, 480};
    LoginThread login(sdk_, login_params{1, rect});
    ASSERT_TRUE(WaitFor([] { return PageLoaded(); }));
    const HWND window = FindLoginWindow();
    ASSERT_NE(window, nullptr);
    RECT r{};
    GetWindowRect(window, &r);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_EQ(r.left, (screenW - 640) / 2);
    EXPECT_EQ(r.top, (screenH - 480) / 2);
    CloseAsPlayer(window);
    EXPECT_EQ(login.Join().code, 1002);
}

}  // namespace
}  // namespace tavorn::testing
