// Bound functions: a page's call reaches the function, and its value or failure
// goes back to the page as the settling script's status and result.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/model/wide_text.h"
#include "sdk/common/webview/webview_binding.h"
#include "standins/webview2/standin_browser_hooks.h"
#include "tests/common/webview/binding/view_thread.h"

namespace tavorn {
namespace {

using testing::Snapshot;
using testing::ViewThread;
using testing::WaitUntil;

struct Settled {
    bool found = false;
    int status = 0;
    std::string result;  // the result text the page would JSON.parse; "undefined" kept as is
};

// The settling script the view ran for call `seq`, read back from the stand-in.
Settled FindSettled(const std::string& seq) {
    Settled out;
    nlohmann::json snap = Snapshot();
    if (!snap.is_object()) return out;
    const std::string seq_text = "var seq = \"" + seq + "\"";
    for (const auto& browser : snap["browsers"]) {
        for (const auto& script : browser["executed_scripts"]) {
            const std::string s = script.get<std::string>();
            if (s.find(seq_text) == std::string::npos) continue;
            const std::string status_mark = "var status = ";
            const std::string result_mark = "var result = ";
            size_t st = s.find(status_mark);
            size_t rs = s.find(result_mark);
            if (st == std::string::npos || rs == std::string::npos) continue;
            out.status = std::stoi(s.substr(st + status_mark.size()));
            size_t begin = rs + result_mark.size();
            size_t end = s.find(";\n", begin);
            std::string literal = s.substr(begin, end - begin);
            out.result = literal == "undefined" ? literal : nlohmann::json::parse(literal).get<std::string>();
            out.found = true;
            return out;
        }
    }
    return out;
}

std::wstring CallMessage(const std::string& seq, const std::string& method, const std::string& params) {
    return Widen("{\"id\":" + seq + ",\"method\":\"" + method + "\",\"params\":" + params + "}");
}

TEST(WebViewBind, APageCallIsAnsweredWithTheFunctionsValueOrFailure) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    standin::Hooks hooks = standin::LoadHooks();
    ASSERT_TRUE(hooks && hooks.PostStringMessage);

    std::string seen_id;
    std::string seen_request;
    ASSERT_TRUE(t.Run([&] {
        ASSERT_TRUE(t.view().Bind("game", "value", [&](const std::string& id, const std::string& request) {
            seen_id = id;
            seen_request = request;
            return Result<nlohmann::json>(nlohmann::json{{"sum", 3}});
        }).ok());
        ASSERT_TRUE(t.view().Bind("game", "fails", [](const std::string&, const std::string&) {
            return Result<nlohmann::json>(Failure("no \"such\" player"));
        }).ok());
        ASSERT_TRUE(t.view().Bind("game", "bad_text", [](const std::string&, const std::string&) {
            return Result<nlohmann::json>(nlohmann::json(std::string("\xff\xfe")));
        }).ok());
        ASSERT_TRUE(t.view().Bind("game", "not_finite", [](const std::string&, const std::string&) {
            return Result<nlohmann::json>(nlohmann::json{{"ratio", std::numeric_limits<double>::quiet_NaN()}});
        }).ok());
        ASSERT_TRUE(t.view().Bind("", "throws", [](const std::string&, const std::string&) -> Result<nlohmann::json> {
            throw std::runtime_error("thrown inside");
        }).ok());
    }));

    struct Case {
        const char* seq;
        const char* method;
        int status;
        const char* result_has;
    };
    const Case cases[] = {
        {"1", "game.value", 0, "{\"sum\":3}"},
        {"2", "game.fails", -1, "\"no \\\"such\\\" player\""},
        // Bytes that are not UTF-8 are written as U+FFFD, as everywhere the library writes JSON.
        {"3", "game.bad_text", 0, "\"\\ufffd\\ufffd\""},
        {"4", ".throws", -1, "thrown inside"},
        // A number JSON cannot hold is the value's one encoding failure.
        {"5", "game.not_finite", -1, "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(hooks.PostStringMessage(-1, CallMessage(c.seq, c.method, "[1,2]").c_str()));
        Settled settled;
        ASSERT_TRUE(WaitUntil([&] { return (settled = FindSettled(c.seq)).found; }));
        EXPECT_EQ(settled.status, c.status);
        EXPECT_NE(settled.result.find(c.result_has), std::string::npos) << settled.result;
        // A failure's result is itself a JSON text the page can parse.
        EXPECT_FALSE(nlohmann::json::parse(settled.result, nullptr, false).is_discarded()) << settled.result;
    }
    EXPECT_EQ(seen_id, "1");
    EXPECT_EQ(seen_request, "[1,2]");
}

TEST(WebViewBind, BindingTheSameNameTwiceFailsAndUnbindFreesTheName) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    auto fn = [](const std::string&, const std::string&) { return Result<nlohmann::json>(nlohmann::json(1)); };
    ASSERT_TRUE(t.Run([&] {
        EXPECT_TRUE(t.view().Bind("b", "f", fn).ok());
        EXPECT_FALSE(t.view().Bind("b", "f", fn).ok());
        EXPECT_FALSE(t.view().Bind("b", "g", BoundFunction{}).ok()) << "no function to call";
        EXPECT_TRUE(t.view().Unbind("b", "f").ok());
        EXPECT_TRUE(t.view().Bind("b", "f", fn).ok());
    }));
}

// Every operation of a view without an engine does nothing and gives the empty value.
TEST(WebViewBind, AViewWithoutAnEngineAnswersEmpty) {
    edgeWebView view(nullptr);
    bool called = false;
    EXPECT_TRUE(view.Bind("b", "f", [&](const std::string&, const std::string&) {
        called = true;
        return Result<nlohmann::json>(nlohmann::json());
    }).ok());
    EXPECT_TRUE(view.Unbind("b", "f").ok());
    EXPECT_FALSE(view.CanGoBack());
    EXPECT_FALSE(view.CanGoForward());
    EXPECT_FALSE(view.IsShowing());
    EXPECT_EQ(view.Controller(), nullptr);
    EXPECT_EQ(view.Window(), nullptr);
    EXPECT_EQ(view.GetTitle(), "");
    EXPECT_EQ(view.GetUrl(), "");
    EXPECT_EQ(view.GetUserAgent(), "");
    view.CapturePreview("x.jpg", [&](bool) { called = true; });
    view.ExecuteScript("1", [&](bool, int, const std::string&) { called = true; });
    view.SetNavigationStartingCallback([&](const std::string&, uint64_t, bool) { called = true; });
    view.Navigate("about:blank");
    view.SetSize(800, 600, kSizeHintFixed);
    view.Run();
    view.Destroy();
    EXPECT_FALSE(called);
    // Nothing was stored: the process-wide callback slots are still empty.
    EXPECT_FALSE(binding_detail::StoredNavigationStarting());
    EXPECT_FALSE(binding_detail::StoredCapturePreview());
    EXPECT_FALSE(binding_detail::StoredExecuteScript());
}

TEST(WebViewBind, NewWebViewWrapsTheEngineItMade) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    void* window = nullptr;
    void* controller = nullptr;
    ASSERT_TRUE(t.Run([&] {
        window = t.view().Window();
        controller = t.view().Controller();
        t.view().SetWindowTitle("binding");
    }));
    EXPECT_TRUE(IsWindow(static_cast<HWND>(window)));
    EXPECT_NE(controller, nullptr);
    wchar_t title[32] = {};
    GetWindowTextW(static_cast<HWND>(window), title, 32);
    EXPECT_STREQ(title, L"binding");
}

}  // namespace
}  // namespace tavorn
