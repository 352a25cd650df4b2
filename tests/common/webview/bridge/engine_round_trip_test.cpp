// The bridge on a real engine over the stand-in runtime: the stub reaches the
// browser, a page's message reaches the bound function on the engine's thread,
// and a result given on another thread settles the call in the page.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/webview_c_api.h"
#include "standins/webview2/standin_browser_hooks.h"
#include "tests/support/engine_thread_runner.h"
#include "tests/support/standin_browser.h"

namespace {

using tavorn::testing::LatestBrowser;
using tavorn::testing::WaitUntil;

struct Page {
    HANDLE called = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD call_thread = 0;
    std::string id;
    std::string params;
    int calls = 0;
    ~Page() { CloseHandle(called); }
};

void Bound(const char* id, const char* params, void* arg) {
    auto* page = static_cast<Page*>(arg);
    page->call_thread = GetCurrentThreadId();
    page->id = id;
    page->params = params;
    ++page->calls;
    SetEvent(page->called);
}

bool HasScript(const nlohmann::json& list, const std::string& fragment) {
    if (!list.is_array()) return false;
    for (const auto& s : list) {
        if (s.is_string() && s.get<std::string>().find(fragment) != std::string::npos) return true;
    }
    return false;
}

TEST(BridgeOnEngine, APageCallGoesToTheFunctionAndItsResultBack) {
    Page page;
    webview_t w = nullptr;
    // Bound before the loop runs, as a login window binds its functions.
    tavorn::testing::EngineThreadRunner engine;
    ASSERT_TRUE(engine.Start({
        .make =
            [&] {
                w = webview_create(0, nullptr, nullptr);
                if (w) webview_bind(w, "app", "add", Bound, &page);
                return w != nullptr;
            },
        .loop = [&] { webview_run(w); },
        .destroy = [&] { webview_destroy(w); },
        .post = nullptr,
        .quit = [&] { webview_dispatch(w, [](webview_t e, void*) { webview_terminate(e); }, nullptr); },
    }));
    ASSERT_NE(w, nullptr);
    const standin::Hooks hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks && hooks.PostStringMessage && hooks.Snapshot);

    const nlohmann::json browser = LatestBrowser(hooks);
    EXPECT_TRUE(HasScript(browser["document_scripts"], "var binding_key = \"app.add\";"));
    EXPECT_TRUE(HasScript(browser["executed_scripts"], "var binding_key = \"app.add\";"));

    ASSERT_TRUE(hooks.PostStringMessage(-1, LR"({"id":4,"method":"app.add","params":[1,"x"]})"));
    ASSERT_EQ(WaitForSingleObject(page.called, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(page.call_thread, engine.thread_id());
    EXPECT_EQ(page.id, "4");
    EXPECT_EQ(page.params, R"([1,"x"])");

    // Answered from this thread: the settling script runs on the engine's.
    webview_return(w, "4", 0, R"({"sum":3})");
    const std::string settled = R"(var result = "{\"sum\":3}";)";
    EXPECT_TRUE(WaitUntil([&] { return HasScript(LatestBrowser(hooks)["executed_scripts"], settled); }));
    EXPECT_TRUE(HasScript(LatestBrowser(hooks)["executed_scripts"], "var seq = \"4\";"));
    EXPECT_EQ(page.calls, 1);

    EXPECT_TRUE(engine.Stop());
}

}  // namespace
