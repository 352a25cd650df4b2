// The native side of a page, for a script engine outside: reads one JSON
// command a line from stdin, acts on a recording engine with the real bridge,
// and answers one JSON line with the scripts the engine was given.
//   ["bind", bridge, name]      add_binding; every call answers itself (below)
//   ["unbind", bridge, name]    remove_binding
//   ["message", text]           receive_message, as the web-message event does
//   ["resolve", id, status, result]
//   ["quit"]
// A bound function answers a call with resolve(id, params[0], params[1]): the
// page chooses its own status and result text. A call with no params stays
// unanswered.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/json_token.h"
#include "tests/common/webview/bridge/recording_engine.h"

namespace {

using webview::detail::json_parse;
using webview::detail::testing::recording_engine;

nlohmann::json take_scripts(recording_engine& engine, nlohmann::json calls) {
    nlohmann::json reply = {{"init", engine.inits}, {"eval", engine.evals}, {"calls", std::move(calls)}};
    engine.inits.clear();
    engine.evals.clear();
    return reply;
}

}  // namespace

int main() {
    recording_engine engine;
    nlohmann::json calls = nlohmann::json::array();
    auto answer = [&engine, &calls](const std::string& id, const std::string& params, void*) {
        calls.push_back({{"id", id}, {"params", params}});
        if (params == "[]") return;
        engine.resolve(id, std::atoi(json_parse(params, "", 0).c_str()), json_parse(params, "", 1));
    };

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto command = nlohmann::json::parse(line, nullptr, false);
        if (!command.is_array() || command.empty()) return 2;
        const std::string verb = command[0].get<std::string>();
        if (verb == "quit") return 0;
        if (verb == "bind") {
            engine.add_binding(command[1].get<std::string>(), command[2].get<std::string>(), answer, nullptr);
        } else if (verb == "unbind") {
            engine.remove_binding(command[1].get<std::string>(), command[2].get<std::string>());
        } else if (verb == "message") {
            engine.receive_message(command[1].get<std::string>());
        } else if (verb == "resolve") {
            engine.resolve(command[1].get<std::string>(), command[2].get<int>(), command[3].get<std::string>());
        } else {
            return 2;
        }
        std::cout << take_scripts(engine, std::move(calls)).dump() << std::endl;
        calls = nlohmann::json::array();
    }
    return 0;
}
