// What a page in the login window can make the library do: only the page the
// window opened may read the clipboard unasked, and a new-window request goes
// nowhere but to an http or https address.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/common/model/wide_text.h"
#include "sdk/window/open_in_browser.h"
#include "sdk/window/window_manager.h"
#include "sdk/window/window_texts.h"
#include "tests/support/engine_thread_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/standin.h"
#include "tests/support/standin_browser.h"

namespace tavorn {
namespace {

using testing::Hooks;
using testing::PumpUntil;
using testing::Snapshot;

constexpr int kClipboardRead = 6;  // COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ
constexpr int kDefault = 0;        // the runtime's own handling (it asks the player)
constexpr int kAllow = 1;

// One login window and the addresses its listener heard.
class Window {
public:
    explicit Window(const std::string& address, WindowOptions options = {}) {
        OpenWebWindow(address, nullptr, nullptr, &options, [this](WindowId id) {
            id_ = id;
            AddWindowListener(id, WindowEvents{[this](const std::string& url) {
                                                   std::lock_guard<std::mutex> hold(lock_);
                                                   urls_.push_back(url);
                                               },
                                               [this] { ++loaded_; }});
        });
    }
    ~Window() {
        if (id_ > 0) CloseWebWindow(id_);
        // Its browser is gone before the listener that captures this object.
        PumpUntil([] { return Snapshot()["live_objects"] == 0; }, 20000);
    }

    bool WaitLoaded(int count) {
        return PumpUntil([&] { return loaded_ >= count; });
    }
    std::vector<std::string> urls() {
        std::lock_guard<std::mutex> hold(lock_);
        return urls_;
    }

private:
    std::atomic<WindowId> id_{0};
    std::atomic<int> loaded_{0};
    std::mutex lock_;
    std::vector<std::string> urls_;
};

class LoginWindowTrust : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Hooks()) << "the stand-in runtime is not beside the test program";
        ASSERT_TRUE(Hooks().RequestPermissionFrom && Hooks().FollowLink);
        Hooks().Reset();
        testing::LogText();  // logging starts with the first read
    }

    // The state the runtime was left in by the next clipboard request, made by
    // the page shown or, with `frame`, by a frame of it showing that address.
    static int ClipboardAnswer(const std::wstring& frame = L"") {
        const size_t before = Snapshot()["browsers"][0]["permission_states"].size();
        const BOOL asked = frame.empty() ? Hooks().RequestPermission(0, kClipboardRead)
                                         : Hooks().RequestPermissionFrom(0, kClipboardRead, frame.c_str());
        if (!asked) return -1;
        if (!PumpUntil([&] { return Snapshot()["browsers"][0]["permission_states"].size() > before; })) return -1;
        return Snapshot()["browsers"][0]["permission_states"][before];
    }
};

TEST_F(LoginWindowTrust, OnlyTheLoginPagesOriginReadsTheClipboard) {
    testing::StandIn login = testing::StandIn::Spawn();
    testing::StandIn other = testing::StandIn::Spawn();
    Window w(login.Base() + "/login");
    ASSERT_TRUE(w.WaitLoaded(1));
    EXPECT_EQ(ClipboardAnswer(), kAllow) << "the login page itself";
    EXPECT_EQ(ClipboardAnswer(Widen(other.Base() + "/frame")), kDefault) << "a frame of another origin";
    EXPECT_EQ(ClipboardAnswer(L"file:///C:/windows/win.ini"), kDefault);

    // A new-window request loads its address in the window: the origin it shows
    // then is not the one the window opened.
    const std::string popup = other.Base() + "/popup";
    ASSERT_TRUE(Hooks().OpenWindow(0, Widen(popup).c_str()));
    ASSERT_TRUE(w.WaitLoaded(2));
    ASSERT_EQ(w.urls().back(), popup);
    EXPECT_EQ(ClipboardAnswer(), kDefault) << "the page a new-window request led to";

    // Back on the login page's origin by a link: trusted again, as the same site.
    ASSERT_TRUE(Hooks().FollowLink(0, Widen(login.Base() + "/again").c_str()));
    ASSERT_TRUE(w.WaitLoaded(3));
    EXPECT_EQ(ClipboardAnswer(), kAllow);
    ASSERT_TRUE(Hooks().FollowLink(0, Widen(other.Base() + "/linked").c_str()));
    ASSERT_TRUE(w.WaitLoaded(4));
    EXPECT_EQ(ClipboardAnswer(), kDefault) << "the page a link led to";
}

// Each address a page may ask a new window for that is not a web page: none is
// loaded in the window or handed to the shell, and each is logged once, without
// the address. A web address after them still loads.
TEST_F(LoginWindowTrust, NewWindowsOnlyForWebAddresses) {
    static std::atomic<int> shell_calls{0};
    shell_calls = 0;
    browser_detail::SetShellOpenForTests([](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
        ++shell_calls;
        return reinterpret_cast<HINSTANCE>(42);
    });
    const std::wstring refused[] = {
        L"javascript:alert(document.cookie)",
        L"file:///C:/windows/system32/calc.exe",
        L"ms-settings:privacy-webcam",
        L"tavorn-game://launch?level=9",
        L"data:text/html,<h1>secretpage</h1>",
        L"about:blank#nowhere",
        L"httpx://example.test/",
    };
    testing::StandIn server = testing::StandIn::Spawn();
    for (const bool in_browser : {false, true}) {
        SCOPED_TRACE(in_browser ? "links to the browser" : "links in the window");
        Hooks().Reset();
        shell_calls = 0;
        const int logged_before = testing::LogCount(window_texts::kNewWindowNotWebAddress);
        WindowOptions options;
        options.OpenNewWindowsInBrowser = in_browser;
        const std::string start = server.Base() + "/start";
        Window w(start, options);
        ASSERT_TRUE(w.WaitLoaded(1));

        for (const std::wstring& address : refused) ASSERT_TRUE(Hooks().OpenWindow(0, address.c_str()));
        const std::string web = server.Base() + "/terms";
        ASSERT_TRUE(Hooks().OpenWindow(0, Widen(web).c_str()));
        if (in_browser) {
            ASSERT_TRUE(PumpUntil([] { return shell_calls == 1; }));
        } else {
            ASSERT_TRUE(w.WaitLoaded(2));
        }

        const nlohmann::json browser = Snapshot()["browsers"][0];
        EXPECT_EQ(browser["new_window_handled"].size(), std::size(refused) + 1);
        for (const auto& handled : browser["new_window_handled"]) EXPECT_EQ(handled, true) << "no window of its own";
        const std::vector<std::string> in_window =
            in_browser ? std::vector<std::string>{start} : std::vector<std::string>{start, web};
        EXPECT_EQ(browser["navigations"], in_window) << "the library navigated to a refused address";
        EXPECT_EQ(w.urls(), in_window);
        EXPECT_EQ(shell_calls, in_browser ? 1 : 0);
        EXPECT_EQ(testing::LogCount(window_texts::kNewWindowNotWebAddress) - logged_before,
                  static_cast<int>(std::size(refused)));
        for (const char* part : {"alert", "calc", "privacy", "launch", "secretpage", "nowhere", "httpx"})
            EXPECT_EQ(testing::LogCount(part), 0) << "an address was logged: " << testing::LogText();
    }
    browser_detail::SetShellOpenForTests(nullptr);
}

}  // namespace
}  // namespace tavorn
