#include <gtest/gtest.h>

#include <memory>

#include "sdk/common/webview/webview_texts.h"
#include "tests/common/webview/engine/engine_harness.h"
#include "tests/support/log_capture.h"

namespace tavorn::testing {
namespace {

using webview::detail::win32_edge_engine;

class Construction : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Hooks()) << "the stand-in runtime is not beside the test program";
        Hooks().Reset();
    }
};

struct Built {
    bool main_window = false;
    bool widget = false;
    bool message = false;
    bool browser = false;
    bool settings = false;
    uint32_t windows_open = 0;
    uint32_t windows_after = 99;
};

// Constructs one engine on its own thread, reads what it has, destroys it.
Built Construct(bool debug = false, const std::function<void()>& before = nullptr) {
    Built built;
    EXPECT_TRUE(RunOnOwnThread([&] {
        if (before) before();
        {
            win32_edge_engine engine(debug, nullptr, nullptr);
            built.main_window = engine.window() != nullptr;
            built.widget = engine.widget() != nullptr;
            built.message = engine.message_window != nullptr;
            built.browser = engine.controller() != nullptr && engine.core_webview != nullptr;
            built.settings = engine.settings != nullptr;
            built.windows_open = webview::detail::window_count().load();
        }
        built.windows_after = webview::detail::window_count().load();
    }));
    return built;
}

TEST_F(Construction, WithTheLoaderGivesAConfiguredVisibleBrowser) {
    const Built built = Construct(true);
    EXPECT_TRUE(built.main_window);
    EXPECT_TRUE(built.widget);
    EXPECT_TRUE(built.message);
    EXPECT_TRUE(built.browser);
    EXPECT_TRUE(built.settings);
    EXPECT_EQ(built.windows_open, 1u);
    EXPECT_EQ(built.windows_after, 0u);

    const nlohmann::json snapshot = Snapshot();
    EXPECT_EQ(snapshot["environment_calls"], 1);
    EXPECT_EQ(snapshot["controller_calls"], 1);
    ASSERT_FALSE(snapshot["environments"].empty());
    const std::string folder = snapshot["environments"][0]["user_data_folder"];
    EXPECT_NE(folder.find("test_webview_engine.exe"), std::string::npos) << folder;

    const nlohmann::json browser = snapshot["browsers"].back();
    EXPECT_EQ(browser["settings"]["dev_tools"], true);
    EXPECT_EQ(browser["settings"]["status_bar"], false);
    EXPECT_EQ(browser["settings"]["context_menus"], false);
    EXPECT_EQ(browser["settings"]["zoom_control"], false);
    EXPECT_EQ(browser["visible"], true);
    const std::string startup = "window.external={invoke:s=>window.chrome.webview.postMessage(s)}";
    EXPECT_EQ(browser["document_scripts"], nlohmann::json::array({startup}));
    // Its end: the five registrations taken back and the controller closed.
    EXPECT_EQ(browser["removed_registrations"], 5);
    EXPECT_EQ(browser["registrations"], 0);
    EXPECT_EQ(browser["controller_closed"], true);
    // The engine let go of every runtime object it held.
    EXPECT_TRUE(WaitUntil([] { return Snapshot()["live_objects"] == 0; }, 5000)) << Snapshot().dump();
}

TEST_F(Construction, DebugOffLeavesDevToolsOff) {
    Construct(false);
    EXPECT_EQ(LatestBrowser()["settings"]["dev_tools"], false);
}

TEST_F(Construction, NoVersionFromTheLoaderMeansNoEngine) {
    struct Case {
        const wchar_t* version;
        HRESULT hr;
    };
    for (const Case& c : {Case{nullptr, S_OK}, Case{L"120.0.1150.0", E_FAIL}, Case{nullptr, E_FAIL}}) {
        Hooks().SetVersion(c.version, c.hr);
        const Built built = Construct();
        EXPECT_FALSE(built.main_window);
        EXPECT_FALSE(built.widget);
        EXPECT_FALSE(built.browser);
        EXPECT_EQ(built.windows_open, 0u);
    }
    EXPECT_EQ(Snapshot()["environment_calls"], 0);
}

TEST_F(Construction, FailingSettingsLeaveABrowserWithoutScriptOrVisibility) {
    Hooks().FailSettings(TRUE);
    const Built built = Construct();
    EXPECT_TRUE(built.browser);
    const nlohmann::json browser = LatestBrowser();
    EXPECT_TRUE(browser["document_scripts"].empty()) << browser.dump();
    EXPECT_NE(browser["visible"], true);
}

// Where the five attempts of one creation go: each case fails some calls or
// completions and expects a browser only when an attempt is left.
TEST_F(Construction, FiveAttemptsAreSharedAcrossTheWholeCreation) {
    struct Case {
        const char* name;
        int env_call_failures;
        int env_completion_failures;
        int controller_call_failures;
        int controller_completion_failures;
        bool browser;
        int environment_calls;
    };
    const Case cases[] = {
        {"four environment calls fail", 4, 0, 0, 0, true, 5},
        {"five environment calls fail", 5, 0, 0, 0, false, 5},
        {"four environment completions fail", 0, 4, 0, 0, true, 5},
        {"five environment completions fail", 0, 5, 0, 0, false, 5},
        {"controller calls fail", 0, 0, 4, 0, true, 5},
        {"controller calls fail beyond the budget", 0, 0, 5, 0, false, 5},
        {"controller completions fail", 0, 0, 0, 4, true, 5},
        {"three environment and two controller completions", 0, 3, 0, 2, false, 5},
        {"two environment and two controller completions", 0, 2, 0, 2, true, 5},
        {"one of each", 1, 1, 1, 1, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooks().Reset();
        if (c.env_call_failures) Hooks().FailEnvironmentCall(c.env_call_failures, E_FAIL);
        if (c.env_completion_failures) Hooks().FailEnvironmentCompletion(c.env_completion_failures, E_FAIL);
        if (c.controller_call_failures) Hooks().FailControllerCall(c.controller_call_failures, E_FAIL);
        if (c.controller_completion_failures)
            Hooks().FailControllerCompletion(c.controller_completion_failures, E_FAIL);
        const Built built = Construct();
        EXPECT_TRUE(built.main_window);
        EXPECT_EQ(built.browser, c.browser);
        EXPECT_EQ(Snapshot()["environment_calls"], c.environment_calls);
    }
}

// After these answers no completion can come: construction ends at once without
// a browser instead of pumping for a quit message nobody posts (the watchdog
// would end such a wait, and the thread reports it).
TEST_F(Construction, AnswersAfterWhichNothingCompletesEndTheWaitAtOnce) {
    struct Case {
        const char* name;
        bool on_environment_call;
        HRESULT hr;
    };
    const Case cases[] = {
        {"controller completion aborted", false, E_ABORT},
        {"controller completion invalid state", false, static_cast<HRESULT>(0x8007139F)},
        {"first environment call invalid state", true, static_cast<HRESULT>(0x8007139F)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooks().Reset();
        if (c.on_environment_call)
            Hooks().FailEnvironmentCall(1, c.hr);
        else
            Hooks().FailControllerCompletion(1, c.hr);
        const Built built = Construct();
        EXPECT_TRUE(built.main_window);
        EXPECT_TRUE(built.widget);
        EXPECT_FALSE(built.browser);
        EXPECT_EQ(Snapshot()["environment_calls"], 1) << "not retried";
    }
}

// A window that posts itself a message each time it gets one, so the thread's
// queue is never empty.
LRESULT CALLBACK Chatter(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP + 1) {
        PostMessageW(hwnd, WM_APP + 1, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND StartChatter() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Chatter;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"construction_test_chatter";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    PostMessageW(hwnd, WM_APP + 1, 0, 0);
    return hwnd;
}

// A runtime that never answers: the wait ends at the time limit, logged, also
// while other messages keep arriving, and the browser that comes later is not taken.
TEST_F(Construction, ARuntimeThatNeverAnswersIsGivenUpAtTheTimeLimit) {
    const DWORD saved = webview::detail::construction_time_limit_ms().load();
    webview::detail::construction_time_limit_ms() = 300;
    const std::string line = std::string(webview::detail::texts::kCreationTimedOut) + "300" +
                             webview::detail::texts::kCreationTimedOutEnd;
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "a queue that never empties" : "a quiet queue");
        Hooks().Reset();
        const int logged_before = LogCount(line);
        Hooks().HoldControllerCompletions(TRUE);
        bool browser = true;
        bool late_browser_taken = true;
        EXPECT_TRUE(RunOnOwnThread([&] {
            HWND chatter = busy ? StartChatter() : nullptr;
            win32_edge_engine engine(false, nullptr, nullptr);
            if (chatter) DestroyWindow(chatter);
            ASSERT_NE(engine.window(), nullptr);
            browser = engine.controller() != nullptr;
            ASSERT_EQ(Hooks().ReleaseHeldCompletions(), 1);
            EXPECT_TRUE(PumpUntil([] { return Hooks().PendingWork() == 0; }));
            late_browser_taken = engine.controller() != nullptr || engine.core_webview != nullptr;
        }));
        EXPECT_FALSE(browser);
        EXPECT_FALSE(late_browser_taken);
        EXPECT_EQ(LogCount(line), logged_before + 1);
        EXPECT_TRUE(WaitUntil([] { return Snapshot()["live_objects"] == 0; })) << Snapshot().dump();
    }
    webview::detail::construction_time_limit_ms() = saved;
}

// A browser that arrives after construction stopped waiting is not taken: the
// engine that gave up stays without one, an engine already gone is not touched,
// and nothing keeps the late browser alive.
TEST_F(Construction, ABrowserArrivingAfterConstructionGaveUpIsNotTaken) {
    for (const bool destroy_first : {false, true}) {
        SCOPED_TRACE(destroy_first ? "engine destroyed before the browser arrives" : "engine still there");
        Hooks().Reset();
        Hooks().HoldControllerCompletions(TRUE);
        bool late_browser_taken = true;
        bool quit_left = true;
        EXPECT_TRUE(RunOnOwnThread([&] {
            PostQuitMessage(0);  // ends the pumping once the controller was asked for
            auto engine = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
            MSG msg;
            quit_left = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
            ASSERT_NE(engine->window(), nullptr);
            ASSERT_EQ(engine->controller(), nullptr);
            ASSERT_EQ(Snapshot()["controller_calls"], 1);
            if (destroy_first) engine.reset();
            ASSERT_EQ(Hooks().ReleaseHeldCompletions(), 1);
            EXPECT_TRUE(PumpUntil([] { return Hooks().PendingWork() == 0; }));
            late_browser_taken = engine && (engine->controller() != nullptr || engine->core_webview != nullptr);
            engine.reset();
        }));
        EXPECT_FALSE(late_browser_taken);
        EXPECT_FALSE(quit_left) << "the quit message that ended the wait is consumed";
        const nlohmann::json late = LatestBrowser();
        EXPECT_EQ(late["controller_closed"], true) << "a browser nobody takes is closed";
        EXPECT_EQ(late["registrations"], 0);
        EXPECT_TRUE(WaitUntil([] { return Snapshot()["live_objects"] == 0; })) << Snapshot().dump();
    }
}

TEST_F(Construction, SuppliedWindowLeavesCountAndComAlone) {
    EXPECT_TRUE(RunOnOwnThread([&] {
        // The host's thread, as a host has it: the runtime needs its apartment.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        {
            // Passed as the address of a variable that holds the handle.
            win32_edge_engine engine(false, &host, nullptr);
            EXPECT_EQ(engine.window(), host);
            EXPECT_FALSE(engine.owns_window);
            EXPECT_FALSE(engine.com_initialised);
            EXPECT_EQ(webview::detail::window_count().load(), 0u);
            EXPECT_NE(engine.widget(), nullptr);
            EXPECT_EQ(GetParent(engine.widget()), host);
            EXPECT_GT(engine.dpi, 0);
        }
        EXPECT_TRUE(IsWindow(host)) << "a supplied window is not the engine's to destroy";
        DestroyWindow(host);
        CoUninitialize();
    }));
}

}  // namespace
}  // namespace tavorn::testing
