// execute_script and eval through the C interface, with the stand-in runtime
// answering as the browser.
#include <gtest/gtest.h>

#include "tests/common/webview/ops/callback_log.h"
#include "tests/common/webview/ops/c_engine_thread.h"

namespace tavorn::testing {
namespace {

constexpr int kFail = static_cast<int>(0x80004005);

TEST(ExecuteScript, CompletionCarriesTheResultOnTheEngineThread) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.SetScriptResult(S_OK, L"{\"answer\":42,\"text\":\"\u00e9\"}");
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) { webview_execute_script(w, "1+1", FirstScriptCallback); }));
    ASSERT_TRUE(WaitUntil([] { return !CallbackLog::Get().Scripts().empty(); }));
    auto results = CallbackLog::Get().Scripts();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].hresult, 0);
    EXPECT_EQ(results[0].json, "{\"answer\":42,\"text\":\"\xc3\xa9\"}");
    EXPECT_EQ(results[0].thread, t.thread_id());
    EXPECT_EQ(LatestBrowser(hooks)["executed_scripts"].back(), "1+1");
}

TEST(ExecuteScript, FailedCompletionHasItsCodeAndNoText) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.SetScriptResult(E_INVALIDARG, nullptr);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) { webview_execute_script(w, "throw 1", FirstScriptCallback); }));
    ASSERT_TRUE(WaitUntil([] { return !CallbackLog::Get().Scripts().empty(); }));
    auto results = CallbackLog::Get().Scripts();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(results[0].hresult, static_cast<int>(E_INVALIDARG));
    EXPECT_EQ(results[0].json, "");
}

TEST(ExecuteScript, RefusedCallFailsAtOnceInsideTheCall) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.FailExecuteScriptCall(E_ACCESSDENIED);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    size_t seen_inside = 0;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        webview_execute_script(w, "1", FirstScriptCallback);
        seen_inside = CallbackLog::Get().Scripts().size();
    }));
    ASSERT_EQ(seen_inside, 1u);
    auto r = CallbackLog::Get().Scripts()[0];
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.hresult, kFail);  // the engine's own code, not the runtime's
    EXPECT_EQ(r.json, "");
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_EQ(CallbackLog::Get().Scripts().size(), 1u);
}

TEST(ExecuteScript, WithoutBrowserFailsAtOnce) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    hooks.FailEnvironmentCall(5, E_FAIL);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);  // windows, no browser
    size_t seen_inside = 0;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        EXPECT_EQ(webview_get_native_handle(w, WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER), nullptr);
        webview_execute_script(w, "1", FirstScriptCallback);
        seen_inside = CallbackLog::Get().Scripts().size();
        webview_execute_script(w, "2", nullptr);  // no callback: nothing to call
        webview_eval(w, "3");
    }));
    ASSERT_EQ(seen_inside, 1u);
    auto r = CallbackLog::Get().Scripts()[0];
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.hresult, kFail);
    EXPECT_EQ(r.json, "");
    EXPECT_EQ(CallbackLog::Get().Scripts().size(), 1u);
}

TEST(ExecuteScript, LaterCallTakesOverEveryPendingCompletion) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    // One work item, so that no completion can arrive between the two calls.
    ASSERT_TRUE(t.Run([](webview_t w) {
        webview_execute_script(w, "first", FirstScriptCallback);
        webview_execute_script(w, "second", SecondScriptCallback);
    }));
    ASSERT_TRUE(WaitUntil([] { return CallbackLog::Get().Scripts().size() >= 2; }));
    ASSERT_TRUE(Settle(hooks, t));
    auto results = CallbackLog::Get().Scripts();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
        EXPECT_EQ(r.which, 2);
        EXPECT_TRUE(r.success);
        EXPECT_EQ(r.json, "null");
    }
}

TEST(ExecuteScript, EvalSilencesThePendingCompletion) {
    auto hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks);
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    ASSERT_TRUE(t.Run([](webview_t w) {
        webview_execute_script(w, "pending", FirstScriptCallback);
        webview_eval(w, "window.x = 1");
    }));
    ASSERT_TRUE(Settle(hooks, t));
    EXPECT_TRUE(CallbackLog::Get().Scripts().empty());
    auto scripts = LatestBrowser(hooks)["executed_scripts"];
    ASSERT_GE(scripts.size(), 2u);
    EXPECT_EQ(scripts[scripts.size() - 2], "pending");
    EXPECT_EQ(scripts.back(), "window.x = 1");

    // A new execute_script reports again.
    ASSERT_TRUE(t.Run([](webview_t w) { webview_execute_script(w, "again", SecondScriptCallback); }));
    ASSERT_TRUE(WaitUntil([] { return !CallbackLog::Get().Scripts().empty(); }));
    EXPECT_EQ(CallbackLog::Get().Scripts()[0].which, 2);
}

}  // namespace
}  // namespace tavorn::testing
