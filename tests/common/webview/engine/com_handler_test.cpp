#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/common/webview/webview2_com_handler.h"

namespace webview::detail {
namespace {

// A handler whose attempts answer from a script of results, counting calls.
struct ScriptedHandler {
    std::vector<HRESULT> answers;
    int attempts = 0;
    int created_calls = 0;
    ICoreWebView2Controller* created_controller = reinterpret_cast<ICoreWebView2Controller*>(1);
    webview2_com_handler* handler = nullptr;

    explicit ScriptedHandler(std::vector<HRESULT> script) : answers(std::move(script)) {
        handler = new webview2_com_handler(
            nullptr, nullptr,
            [this](ICoreWebView2Controller* c, ICoreWebView2*) {
                ++created_calls;
                created_controller = c;
                return c != nullptr;
            },
            [this]() -> HRESULT {
                const HRESULT hr = attempts < static_cast<int>(answers.size()) ? answers[attempts] : E_FAIL;
                ++attempts;
                return hr;
            });
    }
    ~ScriptedHandler() { handler->Release(); }
};

TEST(ComHandler, AnswersItsNineInterfacesWithOneCount) {
    auto* handler = new webview2_com_handler(nullptr, nullptr, nullptr, nullptr);
    const IID* iids[] = {
        &IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        &IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        &IID_ICoreWebView2WebMessageReceivedEventHandler,
        &IID_ICoreWebView2PermissionRequestedEventHandler,
        &IID_ICoreWebView2NewWindowRequestedEventHandler,
        &IID_ICoreWebView2NavigationStartingEventHandler,
        &IID_ICoreWebView2NavigationCompletedEventHandler,
        &IID_ICoreWebView2CapturePreviewCompletedHandler,
        &IID_ICoreWebView2ExecuteScriptCompletedHandler,
    };
    std::vector<IUnknown*> got;
    for (const IID* iid : iids) {
        void* out = nullptr;
        ASSERT_EQ(handler->QueryInterface(*iid, &out), S_OK);
        ASSERT_NE(out, nullptr);
        got.push_back(static_cast<IUnknown*>(out));
    }
    EXPECT_EQ(got[2], static_cast<IUnknown*>(static_cast<ICoreWebView2WebMessageReceivedEventHandler*>(handler)));
    EXPECT_EQ(got[8], static_cast<IUnknown*>(static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(handler)));
    EXPECT_EQ(handler->ref_count.load(), 10u);
    // Releasing through any interface adjusts the one shared count.
    for (IUnknown* unknown : got) unknown->Release();
    EXPECT_EQ(handler->ref_count.load(), 1u);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->QueryInterface(IID_ICoreWebView2Environment, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(handler->QueryInterface(IID_ICoreWebView2ExecuteScriptCompletedHandler, nullptr), E_POINTER);
    EXPECT_EQ(handler->ref_count.load(), 1u);
    handler->Release();
}

TEST(ComHandler, LastReleaseDestroysItsFunctionObjects) {
    auto held = std::make_shared<int>(0);
    auto* handler = new webview2_com_handler(
        nullptr, [held](const std::string&) {}, [held](ICoreWebView2Controller*, ICoreWebView2*) { return false; },
        [held] { return S_OK; });
    EXPECT_EQ(held.use_count(), 4);
    EXPECT_EQ(handler->AddRef(), 2u);
    EXPECT_EQ(handler->Release(), 1u);
    EXPECT_EQ(held.use_count(), 4);
    EXPECT_EQ(handler->Release(), 0u);
    EXPECT_EQ(held.use_count(), 1);
}

struct RetryCase {
    const char* name;
    std::vector<HRESULT> answers;
    unsigned already_used;
    int expected_attempts;
    int expected_created_calls;
};

TEST(ComHandler, RetryRuleSharesFiveAttempts) {
    const HRESULT invalid_state = static_cast<HRESULT>(0x8007139F);
    const RetryCase cases[] = {
        {"first succeeds", {S_OK}, 0, 1, 0},
        {"third succeeds", {E_FAIL, E_FAIL, S_FALSE}, 0, 3, 0},
        {"all fail", {E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, S_OK}, 0, 5, 1},
        // No completion follows a call that failed, so the wait ends there.
        {"invalid state is not retried", {invalid_state, S_OK}, 0, 1, 1},
        {"invalid state on the last attempt", {E_FAIL, E_FAIL, E_FAIL, E_FAIL, invalid_state}, 0, 5, 1},
        {"budget partly spent", {E_FAIL, E_FAIL, E_FAIL}, 3, 2, 1},
        {"budget spent", {S_OK}, 5, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHandler h(c.answers);
        h.handler->attempt_count = c.already_used;
        h.handler->try_create();
        EXPECT_EQ(h.attempts, c.expected_attempts);
        EXPECT_EQ(h.created_calls, c.expected_created_calls);
        if (c.expected_created_calls == 1) {
            EXPECT_EQ(h.created_controller, nullptr);
        }
        EXPECT_LE(h.handler->attempt_count, 5u);
    }
}

TEST(ComHandler, CompletionFailuresRetryExceptAbortAndInvalidState) {
    struct Case {
        const char* name;
        bool environment;  // which completion handler
        HRESULT error;
        int expected_attempts;
        int expected_created_calls;  // the wait ends without a browser
    };
    const Case cases[] = {
        {"environment failed", true, E_FAIL, 1, 0},
        {"environment aborted is retried", true, E_ABORT, 1, 0},
        {"environment ok but none given", true, S_OK, 1, 0},
        {"controller failed", false, E_FAIL, 1, 0},
        {"controller aborted", false, E_ABORT, 0, 1},
        {"controller invalid state", false, static_cast<HRESULT>(0x8007139F), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHandler h({S_OK});
        h.handler->attempt_count = 1;  // construction's first attempt
        HRESULT result = c.environment
                             ? static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(h.handler)
                                   ->Invoke(c.error, static_cast<ICoreWebView2Environment*>(nullptr))
                             : static_cast<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*>(h.handler)
                                   ->Invoke(c.error, static_cast<ICoreWebView2Controller*>(nullptr));
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(h.attempts, c.expected_attempts);
        EXPECT_EQ(h.created_calls, c.expected_created_calls);
        if (c.expected_created_calls == 1) {
            EXPECT_EQ(h.created_controller, nullptr);
        }
    }
}

bool g_capture_success = false;
int g_capture_calls = 0;
int g_script_calls = 0;
bool g_script_success = false;
int32_t g_script_hr = 0;
std::string g_script_result;

TEST(ComHandler, CompletionsReachTheirCallbacksOnlyWhenSet) {
    auto* handler = new webview2_com_handler(nullptr, nullptr, nullptr, nullptr);
    auto* capture = static_cast<ICoreWebView2CapturePreviewCompletedHandler*>(handler);
    auto* script = static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(handler);
    EXPECT_EQ(capture->Invoke(S_OK), S_OK);  // no callback: dropped
    EXPECT_EQ(script->Invoke(S_OK, L"1"), S_OK);

    handler->capture_preview_callback = [](bool ok) {
        ++g_capture_calls;
        g_capture_success = ok;
    };
    handler->execute_script_callback = [](bool ok, int32_t hr, const char* json) {
        ++g_script_calls;
        g_script_success = ok;
        g_script_hr = hr;
        g_script_result = json;
    };
    capture->Invoke(E_FAIL);
    EXPECT_EQ(g_capture_calls, 1);
    EXPECT_FALSE(g_capture_success);
    capture->Invoke(S_OK);
    EXPECT_TRUE(g_capture_success);

    script->Invoke(S_OK, L"{\"k\":\"\u00e9\"}");
    EXPECT_TRUE(g_script_success);
    EXPECT_EQ(g_script_result, "{\"k\":\"\xC3\xA9\"}");
    script->Invoke(E_INVALIDARG, L"ignored");
    EXPECT_FALSE(g_script_success);
    EXPECT_EQ(g_script_hr, static_cast<int32_t>(E_INVALIDARG));
    EXPECT_EQ(g_script_result, "");
    script->Invoke(S_OK, nullptr);
    EXPECT_EQ(g_script_result, "");
    EXPECT_EQ(g_script_calls, 3);
    handler->Release();
}

}  // namespace
}  // namespace webview::detail
