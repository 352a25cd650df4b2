// The bridge on a real engine over the stand-in runtime: the stub reaches the
// browser, a page's message reaches the bound function on the engine's thread,
// and a result given on another thread settles the call in the page.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/webview_c_api.h"
#include "standins/webview2/standin_browser_hooks.h"

namespace {

struct Page {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE called = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<webview_t> engine{nullptr};
    DWORD engine_thread = 0;
    DWORD call_thread = 0;
    std::string id;
    std::string params;
    int calls = 0;
    ~Page() {
        CloseHandle(ready);
        CloseHandle(called);
    }
};

void Bound(const char* id, const char* params, void* arg) {
    auto* page = static_cast<Page*>(arg);
    page->call_thread = GetCurrentThreadId();
    page->id = id;
    page->params = params;
    ++page->calls;
    SetEvent(page->called);
}

DWORD WINAPI EngineMain(void* arg) {
    auto* page = static_cast<Page*>(arg);
    page->engine_thread = GetCurrentThreadId();
    webview_t w = webview_create(0, nullptr, nullptr);
    if (w) webview_bind(w, "app", "add", Bound, page);
    page->engine = w;
    SetEvent(page->ready);
    if (!w) return 0;
    webview_run(w);
    webview_destroy(w);
    return 0;
}

nlohmann::json LatestBrowser(const standin::Hooks& hooks) {
    const auto snap = nlohmann::json::parse(hooks.SnapshotText(), nullptr, false);
    if (!snap.is_object() || !snap.contains("browsers") || snap["browsers"].empty()) return {};
    return snap["browsers"].back();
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
    HANDLE thread = CreateThread(nullptr, 0, EngineMain, &page, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(page.ready, 30000), WAIT_OBJECT_0);
    webview_t w = page.engine;
    ASSERT_NE(w, nullptr);
    const standin::Hooks hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks && hooks.PostStringMessage && hooks.Snapshot);

    const nlohmann::json browser = LatestBrowser(hooks);
    EXPECT_TRUE(HasScript(browser["document_scripts"], "var binding_key = \"app.add\";"));
    EXPECT_TRUE(HasScript(browser["executed_scripts"], "var binding_key = \"app.add\";"));

    ASSERT_TRUE(hooks.PostStringMessage(-1, LR"({"id":4,"method":"app.add","params":[1,"x"]})"));
    ASSERT_EQ(WaitForSingleObject(page.called, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(page.call_thread, page.engine_thread);
    EXPECT_EQ(page.id, "4");
    EXPECT_EQ(page.params, R"([1,"x"])");

    // Answered from this thread: the settling script runs on the engine's.
    webview_return(w, "4", 0, R"({"sum":3})");
    const std::string settled = R"(var result = "{\"sum\":3}";)";
    bool seen = false;
    for (int i = 0; i < 400 && !seen; ++i) {
        seen = HasScript(LatestBrowser(hooks)["executed_scripts"], settled);
        if (!seen) Sleep(25);
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(HasScript(LatestBrowser(hooks)["executed_scripts"], "var seq = \"4\";"));
    EXPECT_EQ(page.calls, 1);

    webview_dispatch(w, [](webview_t e, void*) { webview_terminate(e); }, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);
}

}  // namespace
