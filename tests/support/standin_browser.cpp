#include "tests/support/standin_browser.h"

#include <string>

namespace tavorn::testing {

const standin::Hooks& Hooks() {
    // Loaded (a reference of its own, not pinned) so that hook settings outlive
    // the engines of a test; an engine still takes and gives back its own.
    static const standin::Hooks hooks = [] {
        standin::Hooks h = standin::LoadHooks();
        HMODULE held = nullptr;
        if (h.module) GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(h.Reset), &held);
        return h;
    }();
    return hooks;
}

nlohmann::json Snapshot(const standin::Hooks& hooks) {
    const std::string text = hooks.SnapshotText();
    return nlohmann::json::parse(text.empty() ? "{}" : text, nullptr, false);
}

nlohmann::json LatestBrowser(const standin::Hooks& hooks) {
    const nlohmann::json snapshot = Snapshot(hooks);
    if (!snapshot.is_object() || !snapshot.contains("browsers") || snapshot["browsers"].empty())
        return nlohmann::json::object();
    return snapshot["browsers"].back();
}

}  // namespace tavorn::testing
