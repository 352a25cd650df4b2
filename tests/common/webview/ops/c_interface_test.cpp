// The flat C interface over an engine with the stand-in runtime: handles, texts,
// navigation, browser data and window operations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "sdk/common/webview/webview_texts.h"
#include "tests/common/webview/ops/callback_log.h"
#include "tests/common/webview/ops/c_engine_thread.h"
#include "tests/support/log_capture.h"

namespace tavorn::testing {
namespace {

// Takes a text a getter allocated for its caller.
std::string Take(char* text) {
    if (!text) return "(null)";
    std::string copy(text);
    std::free(text);
    return copy;
}

TEST(CInterface, VersionAndNullHandle) {
    const webview_version_info_t* v = webview_version();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->version.major, 0u);
    EXPECT_EQ(v->version.minor, 11u);
    EXPECT_EQ(v->version.patch, 0u);
    EXPECT_STREQ(v->version_number, "0.11.0");
    EXPECT_STREQ(v->pre_release, "");
    EXPECT_STREQ(v->build_metadata, "");
    EXPECT_EQ(webview_version(), v);
    webview_destroy(nullptr);  // does nothing
}

TEST(CInterface, NativeHandlesByKind) {
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    void *main = nullptr, *by_kind0 = nullptr, *widget = nullptr, *controller = nullptr, *kind3 = nullptr,
         *negative = nullptr;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        main = webview_get_window(w);
        by_kind0 = webview_get_native_handle(w, 0);
        widget = webview_get_native_handle(w, 1);
        controller = webview_get_native_handle(w, 2);
        kind3 = webview_get_native_handle(w, 3);
        negative = webview_get_native_handle(w, -1);
    }));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(main)));
    EXPECT_EQ(by_kind0, main);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(GetParent(static_cast<HWND>(widget)), main);
    EXPECT_NE(controller, nullptr);
    EXPECT_EQ(kind3, nullptr);
    EXPECT_EQ(negative, nullptr);
}

TEST(CInterface, NavigationReachesTheBrowserAndItsEventsTheCallbacks) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) {
        webview_set_navigation_starting_callback(w, StartingCallback);
        webview_set_navigation_completed_callback(w, CompletedCallback);
        webview_navigate(w, "");
    }));
    ASSERT_TRUE(Settle(hooks, t));
    std::string url;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        url = Take(webview_get_url(w));
        webview_set_html(w, "<p>\xe4\xbd\xa0</p>");
    }));
    EXPECT_EQ(url, "about:blank");
    ASSERT_TRUE(Settle(hooks, t));

    auto browser = LatestBrowser(hooks);
    ASSERT_GE(browser["navigations"].size(), 2u);
    EXPECT_EQ(browser["navigations"][0], "about:blank");
    EXPECT_EQ(browser["navigations"][1], "<p>\xe4\xbd\xa0</p>");

    auto events = CallbackLog::Get().Navigations();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "starting");
    EXPECT_EQ(events[0].uri, "about:blank");
    EXPECT_FALSE(events[0].flag);
    EXPECT_EQ(events[1].kind, "completed");
    EXPECT_EQ(events[1].id, events[0].id);
    EXPECT_TRUE(events[1].flag);
}

TEST(CInterface, ScriptsAndUserAgentReachTheBrowser) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    std::string agent;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        webview_init(w, "window.a = 1");
        webview_eval(w, "window.b = 2");
        webview_set_user_agent(w, "Tester/1.0 \xc3\xa9");
        agent = Take(webview_get_user_agent(w));
    }));
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_EQ(agent, "Tester/1.0 \xc3\xa9");
    auto browser = LatestBrowser(hooks);
    EXPECT_EQ(browser["user_agent"], "Tester/1.0 \xc3\xa9");
    EXPECT_EQ(browser["document_scripts"].back(), "window.a = 1");
    EXPECT_EQ(browser["executed_scripts"].back(), "window.b = 2");
}

TEST(CInterface, BrowsingDataCookiesAndBackground) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) {
        webview_clear_browsing_data(w);
        webview_clear_browsing_data(w);
        webview_clear_cookies(w);
        // Each component keeps only its low byte.
        webview_set_default_background_color(w, 0x1FF, 0x10, -1, 0x234);
    }));
    ASSERT_TRUE(Settle(hooks, t));
    auto browser = LatestBrowser(hooks);
    EXPECT_EQ(browser["clear_browsing_data_all"], 2);
    EXPECT_EQ(browser["delete_all_cookies"], 1);
    EXPECT_EQ(browser["background"], nlohmann::json::parse("[255,16,255,52]"));
}

// An older runtime lacks the newer interfaces, and the runtime takes a background
// only when it is opaque or fully transparent: each such case is logged and
// leaves the browser as it was.
TEST(CInterface, WhatTheRuntimeCannotDoIsLoggedAndChangesNothing) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks && hooks.SetInterfaceLevel);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    struct Case {
        const char* name;
        int webview_level;
        BOOL profile2;
        void (*call)(webview_t);
        std::string logged;
    };
    const Case cases[] = {
        {"no ICoreWebView2_13", 12, TRUE, webview_clear_browsing_data,
         std::string(webview::detail::texts::kCannotClearBrowsingData) + webview::detail::texts::kBrowser13Interface},
        {"no ICoreWebView2Profile2", 13, FALSE, webview_clear_browsing_data,
         std::string(webview::detail::texts::kCannotClearBrowsingData) + webview::detail::texts::kProfile2Interface},
        {"no ICoreWebView2_2", 1, TRUE, webview_clear_cookies,
         std::string(webview::detail::texts::kCannotClearCookies) + webview::detail::texts::kBrowser2Interface},
        {"half-transparent background", 13, TRUE,
         [](webview_t w) { webview_set_default_background_color(w, 128, 1, 2, 3); },
         std::string(webview::detail::texts::kBackgroundRefused) + "0x80070057"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hooks.SetInterfaceLevel(c.webview_level, c.profile2);
        const int before = LogCount(c.logged);
        ASSERT_TRUE(t.Run([&](webview_t w) { c.call(w); }));
        EXPECT_EQ(LogCount(c.logged), before + 1);
    }
    hooks.SetInterfaceLevel(13, TRUE);
    ASSERT_TRUE(Settle(hooks, t));
    const nlohmann::json browser = LatestBrowser(hooks);
    EXPECT_EQ(browser["clear_browsing_data_all"], 0);
    EXPECT_EQ(browser["delete_all_cookies"], 0);
    EXPECT_EQ(browser["background"], nlohmann::json::parse("[255,255,255,255]"));
}

TEST(CInterface, HistoryAndTitleOfTheBrowser) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    struct Step {
        const char* name;
        void (*act)(webview_t);
        bool back, forward;
        std::string url;
    };
    const Step steps[] = {
        {"first page", [](webview_t w) { webview_navigate(w, "about:first"); }, false, false, "about:first"},
        {"second page", [](webview_t w) { webview_navigate(w, "about:second"); }, true, false, "about:second"},
        {"back", [](webview_t w) { webview_navigate_back(w); }, false, true, "about:first"},
        {"forward", [](webview_t w) { webview_navigate_forward(w); }, true, false, "about:second"},
        {"reload", [](webview_t w) { webview_reload(w); }, true, false, "about:second"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(t.Run([&](webview_t w) { step.act(w); }));
        ASSERT_TRUE(Settle(hooks, t));
        bool back = false, forward = false;
        std::string url;
        ASSERT_TRUE(t.Run([&](webview_t w) {
            back = webview_can_go_back(w);
            forward = webview_can_go_forward(w);
            url = Take(webview_get_url(w));
        }));
        EXPECT_EQ(back, step.back);
        EXPECT_EQ(forward, step.forward);
        EXPECT_EQ(url, step.url);
    }

    ASSERT_TRUE(t.Run([](webview_t w) { webview_set_html(w, "<title>Anmelden \xc3\xa9</title>"); }));
    ASSERT_TRUE(Settle(hooks, t));
    std::string title;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        title = Take(webview_get_title(w));
        webview_stop(w);
    }));
    EXPECT_EQ(title, "Anmelden \xc3\xa9");
}

TEST(CInterface, WithoutBrowserEveryOperationIsEmpty) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.FailEnvironmentCall(5, E_FAIL);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) {
        webview_navigate(w, "about:blank");
        webview_set_html(w, "<p></p>");
        webview_init(w, "1");
        webview_eval(w, "1");
        webview_set_user_agent(w, "x");
        webview_clear_browsing_data(w);
        webview_clear_cookies(w);
        webview_set_default_background_color(w, 1, 2, 3, 4);
        webview_set_navigation_starting_callback(w, StartingCallback);
        webview_navigate_back(w);
        webview_reload(w);
        EXPECT_FALSE(webview_can_go_back(w));
        EXPECT_FALSE(webview_can_go_forward(w));
        EXPECT_EQ(Take(webview_get_title(w)), "");
        EXPECT_EQ(Take(webview_get_url(w)), "");
        EXPECT_EQ(Take(webview_get_user_agent(w)), "");
        EXPECT_EQ(webview_get_native_handle(w, 2), nullptr);
        EXPECT_NE(webview_get_window(w), nullptr);
    }));
    auto browser = LatestBrowser(hooks);
    EXPECT_TRUE(browser.empty()) << browser.dump();
}

TEST(CInterface, TitleAndVisibilityOfTheMainWindow) {
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) {
        HWND hwnd = static_cast<HWND>(webview_get_window(w));
        webview_set_title(w, "Anmeldung \xe2\x80\x94 \xe7\x99\xbb\xe5\xbd\x95");
        wchar_t title[64] = {};
        GetWindowTextW(hwnd, title, 64);
        EXPECT_STREQ(title, L"Anmeldung \u2014 \u767b\u5f55");

        // run() has shown the window already.
        EXPECT_TRUE(webview_is_showing(w));
        webview_hide(w);
        EXPECT_FALSE(webview_is_showing(w));
        EXPECT_FALSE(IsWindowVisible(hwnd));
        webview_hide(w);
        EXPECT_FALSE(webview_is_showing(w));
        webview_show(w);
        EXPECT_TRUE(webview_is_showing(w));
        EXPECT_TRUE(IsWindowVisible(hwnd));
    }));
}

TEST(CInterface, DispatchPassesHandleAndArgumentOnTheEngineThread) {
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    struct Seen {
        webview_t w = nullptr;
        DWORD thread = 0;
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    } seen;
    webview_dispatch(
        t.engine(),
        [](webview_t w, void* arg) {
            auto* s = static_cast<Seen*>(arg);
            s->w = w;
            s->thread = GetCurrentThreadId();
            SetEvent(s->done);
        },
        &seen);
    ASSERT_EQ(WaitForSingleObject(seen.done, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(seen.w, t.engine());
    EXPECT_EQ(seen.thread, t.thread_id());
    CloseHandle(seen.done);
}

}  // namespace
}  // namespace tavorn::testing
