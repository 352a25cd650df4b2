#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/common/webview/json_token.h"
#include "tests/common/webview/bridge/recording_engine.h"

namespace webview::detail {
namespace {

using testing::recording_engine;

struct Call {
    std::string id;
    std::string params;
    void* arg;
};

binding_fn recorder(std::vector<Call>& calls) {
    return [&calls](const std::string& id, const std::string& params, void* arg) {
        calls.push_back({id, params, arg});
    };
}

std::string message(const std::string& id, const std::string& method, const std::string& params) {
    return "{\"id\":" + id + ",\"method\":" + json_escape(method, true) + ",\"params\":" + params + "}";
}

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

TEST(BridgeAddBinding, InjectsTheStubForLaterAndCurrentDocuments) {
    struct Case {
        std::string bridge;
        std::string name;
        std::string key;
    };
    const Case cases[] = {{"", "hello", ".hello"}, {"app", "hello", "app.hello"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        recording_engine engine;
        std::vector<Call> calls;
        int tag = 0;
        engine.add_binding(c.bridge, c.name, recorder(calls), &tag);

        ASSERT_EQ(engine.inits.size(), 1u);
        ASSERT_EQ(engine.evals, engine.inits);
        const std::string& script = engine.inits[0];
        EXPECT_EQ(script.rfind("(function() { var function_name = \"" + c.name + "\";", 0), 0u) << script;
        EXPECT_TRUE(contains(script, "var bridge_name = \"" + c.bridge + "\";"));
        EXPECT_TRUE(contains(script, "var binding_key = \"" + c.key + "\";"));

        engine.receive_message(R"({"id":3,"method":")" + c.key + R"(","params":[]})");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arg, &tag);
    }
}

TEST(BridgeAddBinding, SecondBindingOfAKeyChangesNothing) {
    recording_engine engine;
    std::vector<Call> first, second;
    engine.add_binding("app", "f", recorder(first), nullptr);
    engine.add_binding("app", "f", recorder(second), nullptr);
    EXPECT_EQ(engine.inits.size(), 1u);
    EXPECT_EQ(engine.evals.size(), 1u);
    EXPECT_EQ(engine.binding_count(), 1u);

    engine.receive_message(R"({"id":1,"method":"app.f","params":[]})");
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
}

// Names go into the page as string literals: a quote, backslash or line break
// in them cannot end the literal and run as code.
TEST(BridgeAddBinding, NamesAreInsertedAsEscapedLiterals) {
    recording_engine engine;
    engine.add_binding("b'\"\\", "n';\nx", [](const std::string&, const std::string&, void*) {}, nullptr);
    ASSERT_EQ(engine.inits.size(), 1u);
    const std::string& script = engine.inits[0];
    EXPECT_TRUE(contains(script, R"(var function_name = "n';\nx";)")) << script;
    EXPECT_TRUE(contains(script, R"(var bridge_name = "b'\"\\";)"));
    EXPECT_TRUE(contains(script, R"(var binding_key = "b'\"\\.n';\nx";)"));
}

// A name can neither close the page's script element nor break a script line.
TEST(BridgeAddBinding, NamesStayInertInsideTheScript) {
    recording_engine engine;
    engine.add_binding("</script>", "a\xE2\x80\xA8" "b&", [](const std::string&, const std::string&, void*) {},
                       nullptr);
    ASSERT_EQ(engine.inits.size(), 1u);
    const std::string& script = engine.inits[0];
    EXPECT_FALSE(contains(script, "</script>")) << script;
    EXPECT_FALSE(contains(script, "\xE2\x80\xA8")) << script;
    EXPECT_TRUE(contains(script, R"(var binding_key = "\u003c/script\u003e.a\u2028b\u0026";)")) << script;
}

TEST(BridgeRemoveBinding, RunsTheRemovalScriptAndForgetsTheBinding) {
    struct Case {
        std::string bridge;
        std::string name;
        std::string script;
    };
    const Case cases[] = {
        {"app", "hello", R"(if (window["app"]) { delete window["app"]["hello"]; })"},
        {"", "hello", R"(delete window["hello"];)"},
        {"a\"b", "c'd", R"(if (window["a\"b"]) { delete window["a\"b"]["c'd"]; })"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        recording_engine engine;
        std::vector<Call> calls;
        engine.add_binding(c.bridge, c.name, recorder(calls), nullptr);
        engine.remove_binding(c.bridge, c.name);

        ASSERT_EQ(engine.inits.size(), 2u);
        EXPECT_EQ(engine.inits[1], c.script);
        EXPECT_EQ(engine.evals, engine.inits);
        EXPECT_EQ(engine.binding_count(), 0u);
        engine.receive_message(message("1", c.bridge + "." + c.name, "[]"));
        EXPECT_TRUE(calls.empty());
    }
}

TEST(BridgeRemoveBinding, UnknownKeyRunsNothing) {
    recording_engine engine;
    engine.add_binding("app", "f", [](const std::string&, const std::string&, void*) {}, nullptr);
    engine.remove_binding("app", "g");
    engine.remove_binding("", "f");
    EXPECT_EQ(engine.inits.size(), 1u);
    EXPECT_EQ(engine.binding_count(), 1u);
}

// A bound function may remove its own binding while it runs.
TEST(BridgeRemoveBinding, FromInsideTheBoundFunction) {
    recording_engine engine;
    int runs = 0;
    auto payload = std::make_shared<std::string>("kept alive by the running call");
    engine.add_binding("app", "once", [&engine, &runs, payload](const std::string&, const std::string&, void*) {
        engine.remove_binding("app", "once");
        ++runs;
        EXPECT_EQ(*payload, "kept alive by the running call");
    }, nullptr);
    payload.reset();
    engine.receive_message(message("1", "app.once", "[]"));
    engine.receive_message(message("2", "app.once", "[]"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(engine.binding_count(), 0u);
}

TEST(BridgeReceiveMessage, CallsTheBoundFunctionWithIdAndParams) {
    recording_engine engine;
    std::vector<Call> calls;
    int tag = 0;
    engine.add_binding("a", "b", recorder(calls), &tag);

    engine.receive_message(R"({"id":12,"method":"a.b","params":[1,"x"]})");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, "12");
    EXPECT_EQ(calls[0].params, R"([1,"x"])");
    EXPECT_EQ(calls[0].arg, &tag);

    // Members in another order and with spaces, as another page might write them.
    engine.receive_message(R"({ "params" : [ {"id":9} ], "method" : "a.b", "id" : 13 })");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].id, "13");
    EXPECT_EQ(calls[1].params, R"([ {"id":9} ])");
}

TEST(BridgeReceiveMessage, IgnoresWhatNamesNoBinding) {
    recording_engine engine;
    std::vector<Call> calls;
    engine.add_binding("a", "b", recorder(calls), nullptr);
    const std::string messages[] = {
        R"({"id":1,"method":"a.c","params":[]})",
        R"({"id":1,"method":"a\u002eb","params":[]})",
        R"({"id":1,"params":[]})",
        R"({"inner":{"method":"a.b"}})",
        "{\"id\":1,\"x\":\"\x01\",\"method\":\"a.b\",\"params\":[]}",
        "not json",
        "",
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m);
        engine.receive_message(m);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(engine.evals.size() == 1u && engine.inits.size() == 1u);

    // Each member is read on its own: a bad byte after the method only costs the params.
    engine.receive_message("{\"id\":1,\"method\":\"a.b\",\"params\":[\"\x01\"]}");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, "1");
    EXPECT_EQ(calls[0].params, "");
}

struct ResolveCase {
    const char* what;
    std::string id;
    int status;
    std::string result;
    std::string seq, status_text, result_literal;
};

TEST(BridgeResolve, BuildsOneSettlingScript) {
    const ResolveCase cases[] = {
        {"resolved with JSON", "7", 0, R"({"a":[1,"x"]})", R"("7")", "0", R"("{\"a\":[1,\"x\"]}")"},
        {"rejected, negative status", "8", -1, R"("boom")", R"("8")", "-1", R"("\"boom\"")"},
        {"empty result is undefined", "9", 0, "", R"("9")", "0", "undefined"},
        {"id cannot leave its literal", "1\"];x=1;//\n", 2, "1", R"("1\"];x=1;//\n")", "2", R"("1")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recording_engine engine;
        engine.resolve(c.id, c.status, c.result);
        ASSERT_EQ(engine.evals.size(), 1u);
        EXPECT_TRUE(engine.inits.empty());
        const std::string& script = engine.evals[0];
        EXPECT_EQ(script.rfind("(function() { var seq = " + c.seq + ";", 0), 0u) << script;
        EXPECT_TRUE(contains(script, "var status = " + c.status_text + ";")) << script;
        EXPECT_TRUE(contains(script, "var result = " + c.result_literal + ";")) << script;
        EXPECT_TRUE(contains(script, "Failed to parse binding result as JSON"));
    }
}

// The script is built by the dispatched work, from copies it owns.
TEST(BridgeResolve, RunsOnlyThroughDispatch) {
    recording_engine engine;
    engine.hold_dispatch = true;
    {
        std::string id = "5";
        std::string result = "[true]";
        engine.resolve(id, 0, result);
        id.assign(100, 'z');
        result.assign(100, 'z');
    }
    EXPECT_TRUE(engine.evals.empty());
    ASSERT_EQ(engine.pending.size(), 1u);
    engine.run_pending();
    ASSERT_EQ(engine.evals.size(), 1u);
    EXPECT_TRUE(contains(engine.evals[0], R"(var seq = "5";)"));
    EXPECT_TRUE(contains(engine.evals[0], R"(var result = "[true]";)"));
}

}  // namespace
}  // namespace webview::detail
