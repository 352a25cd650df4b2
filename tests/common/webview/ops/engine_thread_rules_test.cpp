// The engine belongs to the thread that made it: other threads only post work
// (and destroy through it); every other call from them is refused and logged.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sdk/common/webview/webview_texts.h"
#include "tests/common/webview/ops/callback_log.h"
#include "tests/common/webview/ops/c_engine_thread.h"
#include "tests/support/log_capture.h"

namespace tavorn::testing {
namespace {

std::string Refusal(const char* function) { return std::string(function) + webview::detail::texts::kOffEngineThread; }

TEST(EngineThreadRules, CallsFromAnotherThreadAreRefusedAndLogged) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    const webview_t w = t.engine();
    ASSERT_TRUE(Settle(hooks, t));
    struct Case {
        const char* function;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"webview_navigate", [w] { webview_navigate(w, "https://example.test/elsewhere"); }},
        {"webview_set_title", [w] { webview_set_title(w, "elsewhere"); }},
        {"webview_set_navigation_starting_callback",
         [w] { webview_set_navigation_starting_callback(w, StartingCallback); }},
        {"webview_terminate", [w] { webview_terminate(w); }},
        {"webview_get_window", [w] { EXPECT_EQ(webview_get_window(w), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const int before = LogCount(Refusal(c.function));
        c.call();
        EXPECT_EQ(LogCount(Refusal(c.function)), before + 1);
    }

    // None of them reached the engine: on its own thread it navigates and
    // titles as before, hears no navigation-starting callback, and still runs.
    HWND window = nullptr;
    ASSERT_TRUE(t.Run([&](webview_t e) {
        window = static_cast<HWND>(webview_get_window(e));
        webview_set_navigation_completed_callback(e, CompletedCallback);
        webview_navigate(e, "about:blank");
    }));
    ASSERT_TRUE(WaitUntil([] { return !CallbackLog::Get().Navigations().empty(); }));
    ASSERT_TRUE(Settle(hooks, t));
    for (const NavigationEvent& e : CallbackLog::Get().Navigations()) EXPECT_EQ(e.kind, "completed");
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(title, L"");
    const nlohmann::json browser = LatestBrowser(hooks);
    EXPECT_EQ(browser["navigations"], nlohmann::json::array({"about:blank"}));
}

// From another thread the destruction would pump that thread's queue for ever:
// it is handed to the engine's own thread instead, and the caller returns.
TEST(EngineThreadRules, DestroyFromAnotherThreadRunsOnTheEnginesThread) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    webview_t w = nullptr;
    HWND window = nullptr;
    EngineThreadRunner runner;
    ASSERT_TRUE(runner.Start({
        .make =
            [&] {
                w = webview_create(0, nullptr, nullptr);
                window = w ? static_cast<HWND>(webview_get_window(w)) : nullptr;
                return w != nullptr;
            },
        .loop = [&] { webview_run(w); },
        .destroy = [] {},  // the test destroys it
        .post = nullptr,
        .quit = nullptr,  // WM_QUIT to the thread
    }));
    DWORD destroyed_on = 0;
    struct Probe {
        DWORD* destroyed_on;
    } probe{&destroyed_on};
    // Queued before the destruction, so it runs first, on the engine's thread.
    webview_dispatch(
        w, [](webview_t, void* arg) { *static_cast<Probe*>(arg)->destroyed_on = GetCurrentThreadId(); }, &probe);
    EXPECT_TRUE(RunOnOwnThread([&] { webview_destroy(w); })) << "the caller's thread was held";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); })) << "the engine was not destroyed";
    EXPECT_EQ(destroyed_on, runner.thread_id());
    EXPECT_TRUE(WaitUntil([&] { return Snapshot(hooks)["live_objects"] == 0; })) << Snapshot(hooks).dump();
    EXPECT_TRUE(runner.Stop());
}

}  // namespace
}  // namespace tavorn::testing
