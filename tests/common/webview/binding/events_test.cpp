// Engine events reach the process-wide callbacks the setters stored, on the
// view's thread; with none stored they are dropped.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/common/model/wide_text.h"
#include "sdk/common/webview/webview_binding.h"
#include "sdk/common/webview/webview_binding_texts.h"
#include "sdk/common/webview/webview_c_api.h"
#include "standins/webview2/standin_browser_hooks.h"
#include "tests/common/webview/binding/view_thread.h"
#include "tests/support/log_capture.h"
#include "tests/support/standin.h"

namespace tavorn {
namespace {

using testing::ViewThread;
using testing::WaitUntil;

struct Started {
    std::string uri;
    uint64_t id;
    bool redirected;
    DWORD thread;
};

struct Completed {
    uint64_t id;
    bool success;
    DWORD thread;
};

// Records events from whichever thread delivers them.
struct EventLog {
    std::mutex lock;
    std::vector<Started> started;
    std::vector<Completed> completed;
    std::vector<std::string> new_windows;

    NavigationStartingCallback OnStarting() {
        return [this](const std::string& uri, uint64_t id, bool redirected) {
            std::lock_guard<std::mutex> hold(lock);
            started.push_back({uri, id, redirected, GetCurrentThreadId()});
        };
    }
    NavigationCompletedCallback OnCompleted() {
        return [this](uint64_t id, bool success) {
            std::lock_guard<std::mutex> hold(lock);
            completed.push_back({id, success, GetCurrentThreadId()});
        };
    }
    NewWindowRequestedCallback OnNewWindow() {
        return [this](const std::string& uri) {
            std::lock_guard<std::mutex> hold(lock);
            new_windows.push_back(uri);
        };
    }
    size_t StartedCount() {
        std::lock_guard<std::mutex> hold(lock);
        return started.size();
    }
    size_t CompletedCount() {
        std::lock_guard<std::mutex> hold(lock);
        return completed.size();
    }
    size_t NewWindowCount() {
        std::lock_guard<std::mutex> hold(lock);
        return new_windows.size();
    }
};

TEST(WebViewEvents, NavigateRaisesStartingAndCompletedOnTheViewsThread) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    EventLog log;
    ASSERT_TRUE(t.Run([&] {
        t.view().SetNavigationStartingCallback(log.OnStarting());
        t.view().SetNavigationCompletedCallback(log.OnCompleted());
        t.view().Navigate("about:blank");
    }));
    ASSERT_TRUE(WaitUntil([&] { return log.CompletedCount() >= 1; }));
    ASSERT_TRUE(t.Run([] {}));
    std::lock_guard<std::mutex> hold(log.lock);
    ASSERT_EQ(log.started.size(), 1u);
    EXPECT_EQ(log.started[0].uri, "about:blank");
    EXPECT_FALSE(log.started[0].redirected);
    EXPECT_EQ(log.started[0].thread, t.thread_id());
    ASSERT_EQ(log.completed.size(), 1u);
    EXPECT_EQ(log.completed[0].id, log.started[0].id);
    EXPECT_TRUE(log.completed[0].success);
    EXPECT_EQ(log.completed[0].thread, t.thread_id());
}

TEST(WebViewEvents, ARedirectAnsweredByTheServerArrivesFlaggedAsRedirected) {
    // "/start" answers a redirect to "/end", as a login page ends a login.
    testing::StandIn server = testing::StandIn::Spawn(
        R"({"rules":[{"path":"start","redirect_to":"/end?code=7"},{"path":"end","status":200,"body":"ok"}]})");
    ASSERT_FALSE(server.Base().empty());
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    EventLog log;
    ASSERT_TRUE(t.Run([&] {
        t.view().SetNavigationStartingCallback(log.OnStarting());
        t.view().SetNavigationCompletedCallback(log.OnCompleted());
        t.view().Navigate(server.Base() + "/start");
    }));
    ASSERT_TRUE(WaitUntil([&] { return log.CompletedCount() >= 1; }));
    ASSERT_TRUE(t.Run([] {}));
    std::lock_guard<std::mutex> hold(log.lock);
    ASSERT_EQ(log.started.size(), 2u);
    EXPECT_EQ(log.started[0].uri, server.Base() + "/start");
    EXPECT_FALSE(log.started[0].redirected);
    EXPECT_EQ(log.started[1].uri, server.Base() + "/end?code=7");
    EXPECT_TRUE(log.started[1].redirected);
    EXPECT_EQ(log.started[1].id, log.started[0].id) << "a redirect keeps its navigation";
    ASSERT_EQ(log.completed.size(), 1u);
    EXPECT_EQ(log.completed[0].id, log.started[0].id);
}

TEST(WebViewEvents, ASecondViewsCallbackReplacesTheFirstForEveryEngine) {
    ViewThread first;
    ViewThread second;
    ASSERT_TRUE(first.has_engine());
    ASSERT_TRUE(second.has_engine());
    EventLog replaced;
    EventLog current;
    ASSERT_TRUE(first.Run([&] { first.view().SetNavigationStartingCallback(replaced.OnStarting()); }));
    ASSERT_TRUE(second.Run([&] { second.view().SetNavigationStartingCallback(current.OnStarting()); }));
    ASSERT_TRUE(first.Run([&] { first.view().Navigate("about:blank#first"); }));
    ASSERT_TRUE(second.Run([&] { second.view().Navigate("about:blank#second"); }));
    ASSERT_TRUE(WaitUntil([&] { return current.StartedCount() >= 2; }));
    ASSERT_TRUE(first.Run([] {}));
    ASSERT_TRUE(second.Run([] {}));

    EXPECT_EQ(replaced.StartedCount(), 0u);
    std::lock_guard<std::mutex> hold(current.lock);
    ASSERT_EQ(current.started.size(), 2u);
    for (const Started& s : current.started) {
        if (s.uri == "about:blank#first") {
            EXPECT_EQ(s.thread, first.thread_id());
        } else {
            EXPECT_EQ(s.uri, "about:blank#second");
            EXPECT_EQ(s.thread, second.thread_id());
        }
    }
}

// Calling a callback that was never stored would throw inside the entry point,
// where it is caught and logged as a failed callback: a dropped event logs nothing.
TEST(WebViewEvents, EventsWithNoCallbackStoredAreDropped) {
    ASSERT_FALSE(binding_detail::StoredNavigationStarting()) << "this case needs a process with none stored";
    ASSERT_FALSE(binding_detail::StoredNavigationCompleted());
    ASSERT_FALSE(binding_detail::StoredNewWindowRequested());
    ASSERT_FALSE(binding_detail::StoredCapturePreview());
    ASSERT_FALSE(binding_detail::StoredExecuteScript());
    const int failures_before = testing::LogCount(binding_texts::kCallbackThrew);
    char uri[] = "https://example.test/";
    char json[] = "null";
    _webviewNavigationStartingCallback(uri, 1, 1);
    _webviewNavigationCompletedCallback(1, 1);
    _webviewNewWindowRequestedCallback(uri);
    _webviewCapturePreviewCompletedCallback(1);
    _webviewExecuteScriptCompletedCallback(1, 0, json);
    _webviewDispatchCallback(reinterpret_cast<void*>(uintptr_t{12345}));
    EXPECT_EQ(testing::LogCount(binding_texts::kCallbackThrew), failures_before);

    // And from an engine whose completed callback is set but not its starting one.
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    EventLog log;
    ASSERT_TRUE(t.Run([&] {
        t.view().SetNavigationCompletedCallback(log.OnCompleted());
        t.view().Navigate("about:blank");
    }));
    ASSERT_TRUE(WaitUntil([&] { return log.CompletedCount() >= 1; }));
    EXPECT_EQ(log.StartedCount(), 0u);
    EXPECT_EQ(testing::LogCount(binding_texts::kCallbackThrew), failures_before);
}

TEST(WebViewEvents, APagesWindowOpenReachesTheNewWindowCallback) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    standin::Hooks hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks && hooks.OpenWindow);
    EventLog log;
    ASSERT_TRUE(t.Run([&] { t.view().SetNewWindowRequestedCallback(log.OnNewWindow()); }));
    ASSERT_TRUE(hooks.OpenWindow(-1, L"https://example.test/terms?x=1"));
    ASSERT_TRUE(WaitUntil([&] { return log.NewWindowCount() >= 1; }));
    std::lock_guard<std::mutex> hold(log.lock);
    EXPECT_EQ(log.new_windows, (std::vector<std::string>{"https://example.test/terms?x=1"}));
}

TEST(WebViewEvents, ACallbackThatThrowsIsDroppedAndLaterEventsStillArrive) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    EventLog log;
    ASSERT_TRUE(t.Run([&] {
        t.view().SetNavigationStartingCallback([](const std::string&, uint64_t, bool) { throw std::runtime_error("boom"); });
        t.view().SetNavigationCompletedCallback(log.OnCompleted());
        t.view().Navigate("about:blank");
    }));
    ASSERT_TRUE(WaitUntil([&] { return log.CompletedCount() >= 1; }));
    ASSERT_TRUE(t.Run([] {})) << "the view's thread goes on";
}

// A script's and a capture's completion reach the callbacks given with the call.
TEST(WebViewEvents, ScriptAndCaptureCompletionsReachTheirCallbacks) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    standin::Hooks hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks && hooks.SetScriptResult && hooks.FailExecuteScriptCall);
    hooks.SetScriptResult(S_OK, L"{\"answer\":42}");

    std::mutex lock;
    std::vector<std::string> results;
    std::vector<bool> captures;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring wpath = std::wstring(temp) + L"binding-preview-" + std::to_wstring(GetCurrentProcessId()) + L".jpg";
    std::string path = Narrow(wpath);
    ASSERT_TRUE(t.Run([&] {
        t.view().ExecuteScript("1+1", [&](bool ok, int code, const std::string& json) {
            std::lock_guard<std::mutex> hold(lock);
            results.push_back(std::to_string(ok) + "/" + std::to_string(code) + "/" + json);
        });
        t.view().CapturePreview(path, [&](bool ok) {
            std::lock_guard<std::mutex> hold(lock);
            captures.push_back(ok);
        });
    }));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> hold(lock);
        return results.size() == 1 && captures.size() == 1;
    }));
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(results[0], "1/0/{\"answer\":42}");
        EXPECT_EQ(captures[0], true);
    }
    DeleteFileW(wpath.c_str());

    // A call the runtime refuses completes at once through the same callback.
    hooks.FailExecuteScriptCall(E_ACCESSDENIED);
    ASSERT_TRUE(t.Run([&] {
        t.view().ExecuteScript("2+2", [&](bool ok, int code, const std::string& json) {
            std::lock_guard<std::mutex> hold(lock);
            results.push_back(std::to_string(ok) + "/" + std::to_string(code) + "/" + json);
        });
    }));
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], "0/" + std::to_string(static_cast<int>(E_FAIL)) + "/");
}

}  // namespace
}  // namespace tavorn
