#pragma once
// The stand-in browser runtime's records, as the engine tests read them.
#include <nlohmann/json.hpp>

#include "standins/webview2/standin_browser_hooks.h"

namespace tavorn::testing {

// The stand-in's hooks, found (and kept loaded) for the whole test.
const standin::Hooks& Hooks();

// The stand-in's state, parsed; {} without a stand-in.
nlohmann::json Snapshot(const standin::Hooks& hooks = Hooks());

// The state of the browser created last, or an empty object.
nlohmann::json LatestBrowser(const standin::Hooks& hooks = Hooks());

}  // namespace tavorn::testing
