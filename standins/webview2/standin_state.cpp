#include "standins/webview2/standin_state.h"

#include "standins/webview2/standin_com.h"
#include "standins/webview2/standin_pump.h"

#include <nlohmann/json.hpp>

namespace standin {

std::atomic<long>& LiveObjects() {
    static std::atomic<long> live{0};
    return live;
}

HRESULT CoString(const std::wstring& text, LPWSTR* out) {
    if (!out) return E_POINTER;
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (!*out) return E_OUTOFMEMORY;
    wmemcpy(*out, text.c_str(), text.size() + 1);
    return S_OK;
}

void BrowserRecord::ClearRecords() {
    navigations.clear();
    document_scripts.clear();
    executed_scripts.clear();
    posted_strings.clear();
    posted_json.clear();
    clear_browsing_data_all = 0;
    delete_all_cookies = 0;
    move_focus = 0;
    new_window_handled.clear();
    permission_states.clear();
    navigation_starting.clear();
    navigation_completed.clear();
}

std::mutex& StateLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

State& TheState() {
    static auto* state = new State();
    return *state;
}

Hooks CurrentHooks() {
    std::lock_guard<std::mutex> lock(StateLock());
    return TheState().hooks;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

nlohmann::json Texts(const std::vector<std::wstring>& texts) {
    auto list = nlohmann::json::array();
    for (const auto& t : texts) list.push_back(Utf8(t));
    return list;
}

nlohmann::json BrowserJson(const BrowserRecord& b) {
    nlohmann::json j;
    j["alive"] = b.live != nullptr;
    j["closed"] = b.closed;
    j["controller_closed"] = b.controller_closed;
    j["registrations"] = b.registrations;
    j["removed_registrations"] = b.removed_registrations;
    j["navigations"] = Texts(b.navigations);
    j["document_scripts"] = Texts(b.document_scripts);
    j["executed_scripts"] = Texts(b.executed_scripts);
    j["posted_strings"] = Texts(b.posted_strings);
    j["posted_json"] = Texts(b.posted_json);
    j["settings"] = {
        {"dev_tools", b.settings.dev_tools},
        {"status_bar", b.settings.status_bar},
        {"context_menus", b.settings.context_menus},
        {"zoom_control", b.settings.zoom_control},
        {"script", b.settings.script},
        {"web_message", b.settings.web_message},
    };
    j["user_agent"] = Utf8(b.settings.user_agent);
    j["bounds"] = {b.bounds.left, b.bounds.top, b.bounds.right, b.bounds.bottom};
    j["visible"] = b.visible;
    j["zoom"] = b.zoom;
    j["background"] = {b.background.A, b.background.R, b.background.G, b.background.B};
    j["clear_browsing_data_all"] = b.clear_browsing_data_all;
    j["delete_all_cookies"] = b.delete_all_cookies;
    j["move_focus"] = b.move_focus;
    j["new_window_handled"] = b.new_window_handled;
    j["permission_states"] = b.permission_states;
    auto starting = nlohmann::json::array();
    for (const auto& s : b.navigation_starting) {
        starting.push_back({{"uri", Utf8(s.uri)}, {"id", s.id}, {"redirected", s.redirected}});
    }
    j["navigation_starting"] = starting;
    auto completed = nlohmann::json::array();
    for (const auto& c : b.navigation_completed) completed.push_back({{"id", c.id}, {"success", c.success}});
    j["navigation_completed"] = completed;
    return j;
}

}  // namespace

std::string SnapshotJson() {
    nlohmann::json j;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        const State& s = TheState();
        j["environment_calls"] = s.environment_calls;
        j["controller_calls"] = s.controller_calls;
        auto envs = nlohmann::json::array();
        for (const auto& e : s.environments) {
            envs.push_back({{"browser_folder", Utf8(e.browser_folder)}, {"user_data_folder", Utf8(e.user_data_folder)}});
        }
        j["environments"] = envs;
        auto browsers = nlohmann::json::array();
        for (const auto& b : s.browsers) browsers.push_back(BrowserJson(*b));
        j["browsers"] = browsers;
    }
    j["live_objects"] = LiveObjects().load();
    j["pending_work"] = PendingWork();
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace standin
