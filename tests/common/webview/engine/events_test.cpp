#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "sdk/common/webview/engine_text.h"
#include "tests/common/webview/engine/engine_harness.h"
#include "tests/support/standin.h"

namespace tavorn::testing {
namespace {

using webview::detail::win32_edge_engine;

struct Start {
    std::string uri;
    uint64_t id;
    bool redirected;
};

// The callbacks are plain function pointers: they record into one place.
struct Recorder {
    std::mutex mutex;
    std::vector<Start> starts;
    std::vector<std::pair<uint64_t, bool>> completions;
    std::vector<std::string> new_windows;
    std::vector<std::string> messages;
};
Recorder g_recorder;

void OnStart(const char* uri, uint64_t id, bool redirected) {
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    g_recorder.starts.push_back({uri, id, redirected});
}
void OnCompleted(uint64_t id, bool success) {
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    g_recorder.completions.push_back({id, success});
}
void OnNewWindow(const char* uri) {
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    g_recorder.new_windows.push_back(uri);
}

size_t Count(const auto& list) {
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    return list.size();
}

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Hooks());
        Hooks().Reset();
        std::lock_guard<std::mutex> lock(g_recorder.mutex);
        g_recorder.starts.clear();
        g_recorder.completions.clear();
        g_recorder.new_windows.clear();
        g_recorder.messages.clear();
    }

    static void Listen(win32_edge_engine& engine) {
        engine.com_handler->navigation_starting_callback = &OnStart;
        engine.com_handler->navigation_completed_callback = &OnCompleted;
        engine.com_handler->new_window_requested_callback = &OnNewWindow;
    }

    static void Navigate(win32_edge_engine& engine, const std::string& uri) {
        engine.core_webview->Navigate(webview::detail::widen_string(uri).c_str());
    }

    // Listens, navigates on the engine's thread and waits for the one completion.
    static void NavigateListening(LiveEngine& live, const std::string& uri) {
        ASSERT_TRUE(live.Do([&](win32_edge_engine& e) {
            Listen(e);
            Navigate(e, uri);
        }));
        ASSERT_TRUE(WaitUntil([] { return Count(g_recorder.completions) == 1; }));
    }
};

TEST_F(Events, NavigationEventsReachTheCallbacks) {
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    ASSERT_NE(live.engine()->controller(), nullptr);
    ASSERT_NO_FATAL_FAILURE(NavigateListening(live, "about:blank"));
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    ASSERT_EQ(g_recorder.starts.size(), 1u);
    EXPECT_EQ(g_recorder.starts[0].uri, "about:blank");
    EXPECT_NE(g_recorder.starts[0].id, 0u);
    EXPECT_FALSE(g_recorder.starts[0].redirected);
    EXPECT_EQ(g_recorder.completions[0].first, g_recorder.starts[0].id);
    EXPECT_TRUE(g_recorder.completions[0].second);
}

TEST_F(Events, RedirectsArriveAsRedirectedStarts) {
    StandIn services = StandIn::Spawn(R"({"rules":[{"path":"begin","redirects":2}]})");
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    const std::string start = services.Base() + "/begin";
    ASSERT_NO_FATAL_FAILURE(NavigateListening(live, start));
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    ASSERT_EQ(g_recorder.starts.size(), 3u);
    EXPECT_EQ(g_recorder.starts[0].uri, start);
    EXPECT_FALSE(g_recorder.starts[0].redirected);
    EXPECT_TRUE(g_recorder.starts[1].redirected);
    EXPECT_TRUE(g_recorder.starts[2].redirected);
    EXPECT_NE(g_recorder.starts[2].uri.find("/_hop/"), std::string::npos) << g_recorder.starts[2].uri;
    EXPECT_EQ(services.Count("_hop"), 2);
}

TEST_F(Events, FailingArgumentGettersStillReportTheEvent) {
    Hooks().FailArgumentGetters(TRUE);
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    ASSERT_NO_FATAL_FAILURE(NavigateListening(live, "about:blank"));
    std::lock_guard<std::mutex> lock(g_recorder.mutex);
    ASSERT_EQ(g_recorder.starts.size(), 1u);
    EXPECT_EQ(g_recorder.starts[0].uri, "");
    EXPECT_EQ(g_recorder.starts[0].id, 0u);
    EXPECT_EQ(g_recorder.completions[0].first, 0u);
}

TEST_F(Events, EventsWithoutCallbacksAreDropped) {
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    ASSERT_TRUE(live.Do([](win32_edge_engine& e) { Navigate(e, "about:blank"); }));
    ASSERT_TRUE(Hooks().OpenWindow(-1, L"https://example.invalid/popup"));
    ASSERT_TRUE(WaitUntil([] { return LatestBrowser()["new_window_handled"].size() == 1; }));
    EXPECT_EQ(Count(g_recorder.starts), 0u);
    EXPECT_EQ(Count(g_recorder.new_windows), 0u);
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int TopLevelWindowsOf(DWORD thread) {
    int count = 0;
    EnumThreadWindows(thread, &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(Events, NewWindowRequestsAreHandledWithoutAWindow) {
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    ASSERT_TRUE(live.Do([](win32_edge_engine& e) { Listen(e); }));
    const int windows_before = TopLevelWindowsOf(live.thread_id());
    ASSERT_TRUE(Hooks().OpenWindow(-1, L"https://example.invalid/p\u00e9"));
    ASSERT_TRUE(WaitUntil([] { return Count(g_recorder.new_windows) == 1; }));
    ASSERT_TRUE(live.Do([](win32_edge_engine&) {}));  // the event's handling is over
    EXPECT_EQ(g_recorder.new_windows[0], "https://example.invalid/p\xC3\xA9");
    EXPECT_EQ(LatestBrowser()["new_window_handled"], nlohmann::json::array({true}));
    EXPECT_EQ(TopLevelWindowsOf(live.thread_id()), windows_before);
    EXPECT_EQ(Count(g_recorder.new_windows), 1u);
}

TEST_F(Events, StringMessagesReachTheEngineAndAreEchoed) {
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    std::vector<std::string> got;
    ASSERT_TRUE(live.Do([&](win32_edge_engine& e) {
        // The bridge's receiver is the engine's; record what reaches it instead.
        e.com_handler->message_callback = [&got](const std::string& m) { got.push_back(m); };
    }));
    ASSERT_TRUE(Hooks().PostNonStringMessage(-1, L"{\"id\":1}"));
    ASSERT_TRUE(Hooks().PostStringMessage(-1, L"{\"id\":2,\"method\":\"a.b\",\"params\":[\"\u00e9\"]}"));
    ASSERT_TRUE(WaitUntil([] { return LatestBrowser()["posted_strings"].size() == 1; }));
    ASSERT_TRUE(live.Do([](win32_edge_engine&) {}));
    ASSERT_EQ(got.size(), 1u) << "a message that is not a string has no text to pass on";
    EXPECT_EQ(got[0], "{\"id\":2,\"method\":\"a.b\",\"params\":[\"\xC3\xA9\"]}");
    EXPECT_EQ(LatestBrowser()["posted_strings"][0], got[0]);
    EXPECT_TRUE(LatestBrowser()["posted_json"].empty());
}

// Only the page the library itself opened may read the clipboard unasked; a
// page reached from it (another origin) and other permissions get the
// runtime's own handling.
TEST_F(Events, OnlyTheOpenedPagesOriginMayReadTheClipboard) {
    const int kDefault = 0;
    const int kAllow = 1;
    const int kClipboardRead = 6;
    const int kGeolocation = 2;
    StandIn own = StandIn::Spawn();
    StandIn other = StandIn::Spawn();
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    auto completed = [] { return LatestBrowser()["navigation_completed"].size(); };
    auto states = [] { return LatestBrowser()["permission_states"]; };

    ASSERT_TRUE(live.Do([&](win32_edge_engine& e) { e.navigate(own.Base() + "/v1/login"); }));
    ASSERT_TRUE(WaitUntil([&] { return completed() == 1; }));
    ASSERT_TRUE(Hooks().RequestPermission(-1, kGeolocation));
    ASSERT_TRUE(Hooks().RequestPermission(-1, kClipboardRead));
    ASSERT_TRUE(WaitUntil([&] { return states().size() == 2; }));
    EXPECT_EQ(states()[0], kDefault) << states().dump();
    EXPECT_EQ(states()[1], kAllow) << states().dump();

    // The page moves on by itself (a link), to another origin.
    ASSERT_TRUE(live.Do([&](win32_edge_engine& e) { Navigate(e, other.Base() + "/elsewhere"); }));
    ASSERT_TRUE(WaitUntil([&] { return completed() == 2; }));
    ASSERT_TRUE(Hooks().RequestPermission(-1, kClipboardRead));
    ASSERT_TRUE(WaitUntil([&] { return states().size() == 3; }));
    EXPECT_EQ(states()[2], kDefault) << states().dump();
}

}  // namespace
}  // namespace tavorn::testing
