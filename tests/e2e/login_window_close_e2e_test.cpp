// The login window's end through the real DLL: Login returns only once its window
// is gone, so a player's close in the close delay reaches the host while Login
// still waits, and the window keeps handling its messages while the end of the
// login waits for a store another process holds.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/file_holder.h"

namespace tavorn::testing {
namespace {

using LoginWindowCloseE2e = SdkE2eTest;

// The store's file, held by another process until let go (a minute at most).
std::unique_ptr<FileHolder> HoldStore(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(W(path)).parent_path(), ec);
    return std::make_unique<FileHolder>(path, "held by another process");
}

// The player closes in the close delay, once the login's record is stored: the
// window-closed call comes first, while Login still waits, then the result.
TEST_F(LoginWindowCloseE2e, ThePlayersCloseInTheCloseDelayComesBeforeTheResult) {
    service_.SetBehaviour({{"secret", kSecret}});  // the page waits for its button
    const std::string token = service_.IssueToken();
    LoginThread login(sdk_, login_params{1, nullptr});
    ASSERT_TRUE(WaitFor([] { return PageLoaded(); }));
    const HWND window = FindLoginWindow();
    ASSERT_NE(window, nullptr);
    // On the window's thread just after the end-of-login address: the player's
    // close is queued ahead of the library's (due after the delay), then the
    // thread waits until the login has its outcome.
    std::atomic<bool> stored{false};
    std::atomic<bool> acted{false};
    AtEndOfLogin closer(window, [this, window, &stored, &acted] {
        CloseAsPlayer(window);
        stored = WaitFor([this] { return sdk_.GetLastLoginRecord().code == 1; }, 10000);
        Sleep(300);  // the outcome goes from the store's worker to the waiting Login
        acted = true;
    });
    ASSERT_TRUE(closer.Installed());
    ASSERT_TRUE(Hooks().FollowLink(-1, EndOfLoginAddress(token).c_str()));

    const Delivered d = Keep(login.Join());
    ASSERT_TRUE(WaitFor([&acted] { return acted.load(); }));
    EXPECT_TRUE(stored) << "the login's record was never stored";
    EXPECT_EQ(SdkExports::WindowClosedCalls(), 1) << "the player's close never reached the host";
    EXPECT_FALSE(SdkExports::WindowClosedOnCaller());
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.code, 1) << d.message.value_or("(null)");
    EXPECT_EQ(d.token, token);
    EXPECT_EQ(d.windowClosedBefore, 1) << "the result came before the window-closed call";
    EXPECT_FALSE(d.loginWindowAtResult) << "Login returned while its window was still there";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Keep(sdk_.GetLastLoginRecord()).token, token);
}

// While the end of the login waits for a store another process holds, the window
// still takes its messages: the player's close, or the library's own after the
// delay, ends it. The result follows once the store is free.
TEST_F(LoginWindowCloseE2e, TheWindowClosesWhileTheEndOfTheLoginWaitsForTheStore) {
    const struct {
        const char* name;
        bool player_closes;
    } cases[] = {{"the player's close", true}, {"the library's close after the delay", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitFor([] { return BrowserGone() && !FindLoginWindow(); }));
        service_.SetBehaviour({{"secret", kSecret}});
        const std::string token = service_.IssueToken();
        const int closed_before = SdkExports::WindowClosedCalls();
        const int checks_before = TokenChecks();
        const auto held = HoldStore(folder_ + "\\E2e\\" + kAppId + "\\KV\\test.kv.db");
        ASSERT_TRUE(held->Holding()) << "the holder never got the file";

        const int browsers_before = BrowsersMade();
        LoginThread login(sdk_, login_params{1, nullptr});
        ASSERT_TRUE(WaitFor([browsers_before] { return BrowsersMade() > browsers_before && PageLoaded(); }));
        const HWND window = FindLoginWindow();
        ASSERT_NE(window, nullptr);
        std::unique_ptr<AtEndOfLogin> closer;
        if (c.player_closes) {
            closer = std::make_unique<AtEndOfLogin>(window, [window] { CloseAsPlayer(window); });
            ASSERT_TRUE(closer->Installed());
        }
        ASSERT_TRUE(Hooks().FollowLink(-1, EndOfLoginAddress(token).c_str()));

        EXPECT_TRUE(WaitFor([window] { return !IsWindow(window); }, 10000))
            << "the window stayed while the store was held";
        EXPECT_EQ(SdkExports::WindowClosedCalls() - closed_before, c.player_closes ? 1 : 0);
        EXPECT_EQ(TokenChecks(), checks_before) << "the end of the login went on without the store";

        held->LetGo();
        EXPECT_EQ(held->Wait().exit_code, 0u);
        const Delivered d = Keep(login.Join());
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.code, 1) << d.message.value_or("(null)");
        EXPECT_EQ(d.token, token);
        EXPECT_FALSE(d.loginWindowAtResult);
        EXPECT_EQ(Keep(sdk_.GetLastLoginRecord()).token, token);
    }
}

}  // namespace
}  // namespace tavorn::testing
