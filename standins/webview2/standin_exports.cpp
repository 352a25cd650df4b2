// The stand-in's exported entry points: the runtime's creation functions and the
// test hooks of standin_browser_hooks.h.
#include "standins/webview2/standin_browser.h"
#include "standins/webview2/standin_environment.h"
#include "standins/webview2/standin_pump.h"
#include "standins/webview2/standin_state.h"

#include <cstring>

using namespace standin;

namespace {

// A live browser by index (0 = first, -1 = latest), with a reference.
Ref<Browser> LiveBrowser(int index) {
    std::lock_guard<std::mutex> lock(StateLock());
    auto& browsers = TheState().browsers;
    if (browsers.empty()) return {};
    size_t at = index < 0 ? browsers.size() - 1 : static_cast<size_t>(index);
    if (index < -1 || at >= browsers.size()) return {};
    Browser* b = browsers[at]->live;
    if (!b || browsers[at]->closed || !b->TryAddRef()) return {};
    return Ref<Browser>::Adopt(b);
}

// Raises a page act on the browser's own thread.
BOOL PageAct(int index, std::function<void(Browser&)> act) {
    Ref<Browser> b = LiveBrowser(index);
    if (!b) return FALSE;
    HWND pump;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        pump = b->record()->pump;
    }
    return PostWork(pump, [b, act = std::move(act)] { act(*b.get()); }) ? TRUE : FALSE;
}

std::wstring TextOrEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

extern "C" {

#ifdef STANDIN_RUNTIME_BUILD
HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool, int, PCWSTR user_data_folder, IUnknown*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    return CreateEnvironment(nullptr, user_data_folder, handler);
}
#else
HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    return CreateEnvironment(browser_folder, user_data_folder, handler);
}

HRESULT STDMETHODCALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
    if (!version) return E_POINTER;
    *version = nullptr;
    std::lock_guard<std::mutex> lock(StateLock());
    const Hooks& hooks = TheState().hooks;
    if (FAILED(hooks.version_hr)) return hooks.version_hr;
    if (!hooks.version) return hooks.version_hr;
    return CoString(*hooks.version, version);
}
#endif

void StandInReset() {
    std::lock_guard<std::mutex> lock(StateLock());
    State& s = TheState();
    s.hooks = Hooks{};
    s.environment_calls = 0;
    s.controller_calls = 0;
    s.environments.clear();
    std::vector<std::shared_ptr<BrowserRecord>> kept;
    for (auto& b : s.browsers) {
        if (b->live && !b->closed) {
            b->ClearRecords();
            kept.push_back(b);
        }
    }
    s.browsers = std::move(kept);
}

void StandInSetVersion(const wchar_t* version_or_null, HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    Hooks& h = TheState().hooks;
    h.version = version_or_null ? std::optional<std::wstring>(version_or_null) : std::nullopt;
    h.version_hr = hr;
}

void StandInFailEnvironmentCall(int count, HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.environment_call = {count, hr};
}

void StandInFailEnvironmentCompletion(int count, HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.environment_completion = {count, hr};
}

void StandInFailControllerCall(int count, HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.controller_call = {count, hr};
}

void StandInFailControllerCompletion(int count, HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.controller_completion = {count, hr};
}

void StandInFailArgumentGetters(BOOL fail) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.fail_argument_getters = fail != FALSE;
}

void StandInFailSettings(BOOL fail) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.fail_settings = fail != FALSE;
}

void StandInSetScriptResult(HRESULT hr, const wchar_t* json_or_null) {
    std::lock_guard<std::mutex> lock(StateLock());
    Hooks& h = TheState().hooks;
    h.script_hr = hr;
    h.script_json = json_or_null ? std::optional<std::wstring>(json_or_null) : std::nullopt;
}

void StandInFailExecuteScriptCall(HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.execute_script_call_hr = hr;
}

void StandInFailCapturePreviewCall(HRESULT hr) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.capture_preview_call_hr = hr;
}

BOOL StandInOpenWindow(int index, const wchar_t* uri) {
    std::wstring address = TextOrEmpty(uri);
    return PageAct(index, [address](Browser& b) { b.PageOpenWindow(address); });
}

BOOL StandInFollowLink(int index, const wchar_t* uri) {
    std::wstring address = TextOrEmpty(uri);
    return PageAct(index, [address](Browser& b) { b.PageFollowLink(address); });
}

BOOL StandInPostStringMessage(int index, const wchar_t* text) {
    std::wstring message = TextOrEmpty(text);
    return PageAct(index, [message](Browser& b) { b.PagePostMessage(std::wstring(), message); });
}

BOOL StandInPostNonStringMessage(int index, const wchar_t* json) {
    std::wstring message = TextOrEmpty(json);
    return PageAct(index, [message](Browser& b) { b.PagePostMessage(message, std::nullopt); });
}

BOOL StandInRequestPermission(int index, int kind) {
    return PageAct(index, [kind](Browser& b) { b.PageRequestPermission(kind, std::nullopt); });
}

BOOL StandInRequestPermissionFrom(int index, int kind, const wchar_t* uri) {
    std::wstring frame = TextOrEmpty(uri);
    return PageAct(index, [kind, frame](Browser& b) { b.PageRequestPermission(kind, frame); });
}

int StandInSnapshot(char* buffer, int capacity) {
    std::string text = SnapshotJson();
    int needed = static_cast<int>(text.size());
    if (buffer && capacity > needed) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
    return needed;
}

int StandInPendingWork() { return PendingWork(); }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_THREAD_DETACH) ReleaseThreadPump();
    // Unloaded by FreeLibrary while the process goes on: windows left on other
    // threads must not call into code that is gone.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) RetirePumps();
    return TRUE;
}

void StandInSetInterfaceLevel(int webview_level, BOOL profile2) {
    std::lock_guard<std::mutex> lock(StateLock());
    Hooks& h = TheState().hooks;
    h.webview_interface_level = webview_level;
    h.profile2 = profile2 != FALSE;
}

void StandInHoldControllerCompletions(BOOL hold) {
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().hooks.hold_controller_completions = hold != FALSE;
}

int StandInReleaseHeldCompletions() {
    std::vector<HeldCompletion> held;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        held.swap(TheState().held);
    }
    for (auto& h : held) PostWork(h.pump, std::move(h.deliver));
    return static_cast<int>(held.size());
}

}  // extern "C"
