// The relay layer: engine events and bound calls reach the binding's exported
// entry points with their values unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "sdk/common/webview/webview_binding.h"
#include "tests/common/webview/ops/callback_log.h"
#include "tests/common/webview/ops/c_engine_thread.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

// What the binding's stored callbacks saw, in arrival order.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> lines;
    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

class Relay : public ::testing::Test {
protected:
    void SetUp() override { InitWebViewBinding(); }
};

TEST_F(Relay, EventsReachTheBindingsCallbacks) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.SetScriptResult(S_OK, L"[1,\"two\"]");
    TempDir dir;
    const std::string shot = dir.Join("shot.jpg");
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    edgeWebView view(t.engine(), t.thread_id());  // borrows the handle; the thread destroys the engine
    Seen seen;
    view.SetNavigationStartingCallback([&](const std::string& uri, uint64_t id, bool redirected) {
        seen.Add("starting " + uri + " " + std::to_string(id) + (redirected ? " redirected" : ""));
    });
    view.SetNavigationCompletedCallback(
        [&](uint64_t id, bool success) { seen.Add("completed " + std::to_string(id) + (success ? " ok" : "")); });
    view.SetNewWindowRequestedCallback([&](const std::string& uri) { seen.Add("new window " + uri); });
    ASSERT_TRUE(t.Run([&](webview_t) { view.Navigate("about:blank"); }));
    ASSERT_TRUE(WaitUntil([&] { return seen.Lines().size() >= 2; }));
    ASSERT_TRUE(Settle(hooks, t));
    ASSERT_TRUE(t.Run([&](webview_t) {
        view.ExecuteScript("x", [&](bool success, int code, const std::string& json) {
            seen.Add("script " + std::to_string(success) + " " + std::to_string(code) + " " + json);
        });
        view.CapturePreview(shot, [&](bool success) { seen.Add("capture " + std::to_string(success)); });
    }));
    ASSERT_TRUE(WaitUntil([&] { return seen.Lines().size() >= 4; }));
    ASSERT_TRUE(Settle(hooks, t));
    ASSERT_TRUE(hooks.OpenWindow(-1, L"https://example.test/\u00fc"));
    ASSERT_TRUE(WaitUntil([&] { return seen.Lines().size() >= 5; }));
    ASSERT_TRUE(Settle(hooks, t));

    auto lines = seen.Lines();
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(lines[0].rfind("starting about:blank ", 0), 0u) << lines[0];
    const std::string id = lines[0].substr(std::string("starting about:blank ").size());
    EXPECT_NE(id, "0");
    EXPECT_EQ(lines[1], "completed " + id + " ok");
    // The two completions may arrive in either order.
    std::vector<std::string> completions{lines[2], lines[3]};
    std::sort(completions.begin(), completions.end());
    EXPECT_EQ(completions, (std::vector<std::string>{"capture 1", "script 1 0 [1,\"two\"]"}));
    EXPECT_EQ(lines[4], "new window https://example.test/\xc3\xbc");
}

TEST_F(Relay, ImmediateFailuresTakeTheSameRoad) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.FailEnvironmentCall(5, E_FAIL);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    edgeWebView view(t.engine(), t.thread_id());
    Seen seen;
    ASSERT_TRUE(t.Run([&](webview_t) {
        view.ExecuteScript("x", [&](bool success, int code, const std::string& json) {
            seen.Add("script " + std::to_string(success) + " " + std::to_string(code) + " [" + json + "]");
        });
        view.CapturePreview("C:\\unused.jpg", [&](bool success) { seen.Add("capture " + std::to_string(success)); });
    }));
    EXPECT_EQ(seen.Lines(),
              (std::vector<std::string>{"script 0 " + std::to_string(static_cast<int>(0x80004005)) + " []",
                                        "capture 0"}));
}

TEST_F(Relay, BoundCallGetsTheEngineAndIsAnsweredUntilUnbound) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    edgeWebView view(t.engine(), t.thread_id());
    Seen seen;
    ASSERT_TRUE(t.Run([&](webview_t) {
        ASSERT_TRUE(view.Bind("app", "sum", [&](const std::string& id, const std::string& request) -> Result<nlohmann::json> {
                            seen.Add(id + " " + request);
                            auto args = nlohmann::json::parse(request);
                            return nlohmann::json(args[0].get<int>() + args[1].get<int>());
                        }).ok());
    }));
    ASSERT_TRUE(hooks.PostStringMessage(-1, L"{\"id\":7,\"method\":\"app.sum\",\"params\":[2,3]}"));
    ASSERT_TRUE(WaitUntil([&] { return !seen.Lines().empty(); }));
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_EQ(seen.Lines(), std::vector<std::string>{"7 [2,3]"});
    // The answer went back to the page as the settling script of call 7.
    auto scripts = LatestBrowser(hooks)["executed_scripts"];
    ASSERT_FALSE(scripts.empty());
    const std::string settle = scripts.back();
    EXPECT_NE(settle.find("var seq = \"7\""), std::string::npos) << settle;
    EXPECT_NE(settle.find("var status = 0"), std::string::npos) << settle;
    EXPECT_NE(settle.find("var result = \"5\""), std::string::npos) << settle;

    // Unbound: the same message calls nothing, and rebinding the key works again.
    ASSERT_TRUE(t.Run([&](webview_t) { ASSERT_TRUE(view.Unbind("app", "sum").ok()); }));
    ASSERT_TRUE(hooks.PostStringMessage(-1, L"{\"id\":8,\"method\":\"app.sum\",\"params\":[1,1]}"));
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_EQ(seen.Lines().size(), 1u);
    ASSERT_TRUE(t.Run([&](webview_t) {
        ASSERT_TRUE(view.Bind("app", "sum", [&](const std::string& id, const std::string&) -> Result<nlohmann::json> {
                            seen.Add("again " + id);
                            return nlohmann::json(nullptr);
                        }).ok());
    }));
    ASSERT_TRUE(hooks.PostStringMessage(-1, L"{\"id\":9,\"method\":\"app.sum\",\"params\":[]}"));
    ASSERT_TRUE(WaitUntil([&] { return seen.Lines().size() >= 2; }));
    EXPECT_EQ(seen.Lines().back(), "again 9");
}

}  // namespace
}  // namespace tavorn::testing
