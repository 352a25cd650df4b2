#pragma once
// What the stand-in was told to do (hook settings) and what it saw (records),
// shared by every thread under one lock.
#include "sdk/common/webview/webview2_api.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

class Browser;

struct FailPlan {
    int count = 0;
    HRESULT hr = S_OK;
    // Takes one failure off the plan: the HRESULT to use, or S_OK.
    HRESULT Take() {
        if (count <= 0) return S_OK;
        --count;
        return hr;
    }
};

struct Hooks {
    std::optional<std::wstring> version = std::wstring(L"120.0.1150.0");
    HRESULT version_hr = S_OK;
    FailPlan environment_call;
    FailPlan environment_completion;
    FailPlan controller_call;
    FailPlan controller_completion;
    bool fail_argument_getters = false;
    bool fail_settings = false;
    HRESULT script_hr = S_OK;
    std::optional<std::wstring> script_json = std::wstring(L"null");
    HRESULT execute_script_call_hr = S_OK;
    HRESULT capture_preview_call_hr = S_OK;
    bool hold_controller_completions = false;
    // The newest ICoreWebView2_N the browser answers (1: only ICoreWebView2),
    // and whether its profile answers ICoreWebView2Profile2.
    int webview_interface_level = 13;
    bool profile2 = true;
};

// A completion kept back by the hold hook, with the thread pump it belongs to.
struct HeldCompletion {
    HWND pump = nullptr;
    std::function<void()> deliver;
};

struct NavigationStartingRecord {
    std::wstring uri;
    UINT64 id = 0;
    bool redirected = false;
};

struct NavigationCompletedRecord {
    UINT64 id = 0;
    bool success = false;
};

struct BrowserSettings {
    bool script = true;
    bool web_message = true;
    bool script_dialogs = true;
    bool status_bar = true;
    bool dev_tools = true;
    bool context_menus = true;
    bool host_objects = true;
    bool zoom_control = true;
    bool error_page = true;
    std::wstring user_agent = L"StandInBrowser/120.0.1150.0";
};

struct BrowserRecord {
    // Set while the browser object exists; page acts reach it through this.
    Browser* live = nullptr;
    HWND pump = nullptr;
    bool closed = false;
    // Close called on its controller (not just the controller let go).
    bool controller_closed = false;
    // Event handlers registered now, and registrations taken back.
    int registrations = 0;
    int removed_registrations = 0;

    std::vector<std::wstring> navigations;
    std::vector<std::wstring> document_scripts;
    std::vector<std::wstring> executed_scripts;
    std::vector<std::wstring> posted_strings;
    std::vector<std::wstring> posted_json;
    BrowserSettings settings;
    RECT bounds{};
    bool visible = false;
    double zoom = 1.0;
    COREWEBVIEW2_COLOR background{255, 255, 255, 255};
    int clear_browsing_data_all = 0;
    int delete_all_cookies = 0;
    int move_focus = 0;
    std::vector<bool> new_window_handled;
    std::vector<int> permission_states;
    std::vector<NavigationStartingRecord> navigation_starting;
    std::vector<NavigationCompletedRecord> navigation_completed;

    void ClearRecords();
};

struct EnvironmentRecord {
    std::wstring browser_folder;
    std::wstring user_data_folder;
};

struct State {
    Hooks hooks;
    int environment_calls = 0;
    int controller_calls = 0;
    std::vector<EnvironmentRecord> environments;
    std::vector<std::shared_ptr<BrowserRecord>> browsers;
    std::vector<HeldCompletion> held;
};

std::mutex& StateLock();
// Only with StateLock held.
State& TheState();

// Copies of single settings, taken under the lock.
Hooks CurrentHooks();

// The snapshot text (UTF-8 JSON).
std::string SnapshotJson();

std::string Utf8(const std::wstring& text);

}  // namespace standin
