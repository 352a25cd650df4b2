#include <string>
#include <utility>

#include "sdk/common/webview/bridge_scripts.h"
#include "sdk/common/webview/json_token.h"
#include "sdk/common/webview/webview_engine_base.h"

namespace webview::detail {

namespace {

std::string literal(const std::string& text) { return json_escape(text, true); }

std::string stub_script(const std::string& bridge, const std::string& name, const std::string& key) {
    std::string s = scripts::kStubFunctionName;
    s += literal(name);
    s += scripts::kStatementEnd;
    s += scripts::kStubBridgeName;
    s += literal(bridge);
    s += scripts::kStatementEnd;
    s += scripts::kStubBindingKey;
    s += literal(key);
    s += scripts::kStatementEnd;
    s += scripts::kStubBody;
    return s;
}

std::string removal_script(const std::string& bridge, const std::string& name) {
    if (bridge.empty()) return scripts::kRemoveFromWindow + literal(name) + scripts::kRemoveFromWindowEnd;
    const std::string b = literal(bridge);
    return scripts::kRemoveFromBridgeIf + b + scripts::kRemoveFromBridgeDelete + b + scripts::kIndexJoin +
           literal(name) + scripts::kRemoveFromBridgeEnd;
}

std::string settle_script(const std::string& id, int status, const std::string& result_literal) {
    std::string s = scripts::kSettleSeq;
    s += literal(id);
    s += scripts::kStatementEnd;
    s += scripts::kSettleStatus;
    s += std::to_string(status);
    s += scripts::kStatementEnd;
    s += scripts::kSettleResult;
    s += result_literal;
    s += scripts::kStatementEnd;
    s += scripts::kSettleBody;
    return s;
}

}  // namespace

void engine_base::add_binding(const std::string& bridge, const std::string& name, binding_fn fn, void* arg) {
    std::string key = bridge + scripts::kKeySeparator + name;
    if (bindings.count(key)) return;  // the first binding stays
    const std::string script = stub_script(bridge, name, key);
    bindings.emplace(std::move(key), binding_record{std::move(fn), arg});
    init(script);
    eval(script);
}

void engine_base::remove_binding(const std::string& bridge, const std::string& name) {
    const auto it = bindings.find(bridge + scripts::kKeySeparator + name);
    if (it == bindings.end()) return;
    const std::string script = removal_script(bridge, name);
    init(script);
    eval(script);
    bindings.erase(it);
}

void engine_base::receive_message(const std::string& message) {
    const std::string id = json_parse(message, "id", 0);
    const std::string method = json_parse(message, "method", 0);
    const std::string params = json_parse(message, "params", 0);
    const auto it = bindings.find(method);
    if (it == bindings.end()) return;
    // A copy, so a function that removes its own binding is not destroyed while it runs.
    const binding_record record = it->second;
    if (record.fn) record.fn(id, params, record.arg);
}

void engine_base::resolve(const std::string& id, int status, const std::string& result) {
    std::string result_literal = result.empty() ? std::string(scripts::kUndefinedResult) : literal(result);
    dispatch([this, id, status, result_literal = std::move(result_literal)] {
        eval(settle_script(id, status, result_literal));
    });
}

}  // namespace webview::detail
