#pragma once
// Test hooks of the stand-in browser runtime. Tests act as the page or as the
// runtime through these exports, found at run time in whichever stand-in module
// the process has loaded (the loader build or the runtime-folder build).
//
// Settings made here apply to the module they are called on; each build keeps
// its own state. Page acts are raised on the target browser's own thread through
// its message loop, so the caller must let that thread pump messages.
#include <windows.h>

#include <string>
#include <type_traits>
#include <vector>

#include "sdk/common/model/module_function.h"

extern "C" {

// Clears every hook setting and every record. Browsers still alive stay
// addressable by index, with their records emptied.
using StandInResetFn = void (*)();

// Answer of GetAvailableCoreWebView2BrowserVersionString: a null version with
// S_OK answers no version at all. Default: "120.0.1150.0" and S_OK.
using StandInSetVersionFn = void (*)(const wchar_t* version_or_null, HRESULT hr);

// The next `count` environment-creation calls return hr at once.
using StandInFailEnvironmentCallFn = void (*)(int count, HRESULT hr);
// The next `count` environment-creation calls succeed, and their completion
// later carries hr and no environment.
using StandInFailEnvironmentCompletionFn = void (*)(int count, HRESULT hr);
// The same two for CreateCoreWebView2Controller (E_ABORT, 0x8007139F, ...).
using StandInFailControllerCallFn = void (*)(int count, HRESULT hr);
using StandInFailControllerCompletionFn = void (*)(int count, HRESULT hr);

// Navigation id and uri getters of the event arguments fail (E_FAIL).
using StandInFailArgumentGettersFn = void (*)(BOOL fail);
// get_Settings and every settings putter fail (E_FAIL).
using StandInFailSettingsFn = void (*)(BOOL fail);

// Completion of ExecuteScript: default S_OK with "null". A null json with a
// failure hr completes with a null result text.
using StandInSetScriptResultFn = void (*)(HRESULT hr, const wchar_t* json_or_null);
// ExecuteScript / CapturePreview return hr at once (S_OK clears).
using StandInFailExecuteScriptCallFn = void (*)(HRESULT hr);
using StandInFailCapturePreviewCallFn = void (*)(HRESULT hr);

// Page acts on browser `index`: 0 = first created in the process (since the
// last reset), -1 = latest. Return FALSE when no such live browser exists.
using StandInOpenWindowFn = BOOL (*)(int index, const wchar_t* uri);
// The page follows a link to `uri` itself (not a Navigate call of the host's).
using StandInFollowLinkFn = BOOL (*)(int index, const wchar_t* uri);
using StandInPostStringMessageFn = BOOL (*)(int index, const wchar_t* text);
using StandInPostNonStringMessageFn = BOOL (*)(int index, const wchar_t* json);
// kind: a COREWEBVIEW2_PERMISSION_KIND value. The page shown asks; with
// ...From, a frame of it showing `uri` (any origin or scheme) asks, and the
// request carries that address as the runtime's does.
using StandInRequestPermissionFn = BOOL (*)(int index, int kind);
using StandInRequestPermissionFromFn = BOOL (*)(int index, int kind, const wchar_t* uri);

// UTF-8 JSON of all state; returns the length needed (without the final NUL).
// When the result does not fit, nothing is written: call again with a buffer of
// at least the returned length + 1. Shape:
// {"environment_calls","controller_calls","live_objects","pending_work",
//  "environments":[{"browser_folder","user_data_folder"}],
//  "browsers":[{"alive","navigations":[...],"document_scripts":[...],
//    "executed_scripts":[...],"posted_strings":[...],"posted_json":[...],
//    "settings":{"dev_tools","status_bar","context_menus","zoom_control"},
//    "user_agent","bounds":[l,t,r,b],"visible","background":[a,r,g,b],
//    "clear_browsing_data_all","delete_all_cookies","move_focus",
//    "new_window_handled":[...],"permission_states":[...],
//    "navigation_starting":[{"uri","id","redirected"}],
//    "navigation_completed":[{"id","success"}],"closed","controller_closed",
//    "registrations","removed_registrations"}]}
using StandInSnapshotFn = int (*)(char* buffer, int capacity);

// Completions, events and fetches not yet delivered, across all threads.
// Lets a test pump its loop until the stand-in has nothing left to say.
using StandInPendingWorkFn = int (*)();

// The newest ICoreWebView2_N the browser answers (default 13; get_Profile needs
// 13) and whether its profile answers ICoreWebView2Profile2 (default TRUE), as
// an older runtime has fewer of them.
using StandInSetInterfaceLevelFn = void (*)(int webview_level, BOOL profile2);

// While held, controller completions are kept instead of delivered, so a test
// can let one arrive after the caller stopped waiting for it.
using StandInHoldControllerCompletionsFn = void (*)(BOOL hold);
// Delivers the kept completions on their threads; returns how many there were.
using StandInReleaseHeldCompletionsFn = int (*)();

}  // extern "C"

namespace standin {

// Typed entry points of the loaded stand-in. `module` is null when no stand-in
// could be found or loaded.
struct Hooks {
    HMODULE module = nullptr;
    StandInResetFn Reset = nullptr;
    StandInSetVersionFn SetVersion = nullptr;
    StandInFailEnvironmentCallFn FailEnvironmentCall = nullptr;
    StandInFailEnvironmentCompletionFn FailEnvironmentCompletion = nullptr;
    StandInFailControllerCallFn FailControllerCall = nullptr;
    StandInFailControllerCompletionFn FailControllerCompletion = nullptr;
    StandInFailArgumentGettersFn FailArgumentGetters = nullptr;
    StandInFailSettingsFn FailSettings = nullptr;
    StandInSetScriptResultFn SetScriptResult = nullptr;
    StandInFailExecuteScriptCallFn FailExecuteScriptCall = nullptr;
    StandInFailCapturePreviewCallFn FailCapturePreviewCall = nullptr;
    StandInOpenWindowFn OpenWindow = nullptr;
    StandInFollowLinkFn FollowLink = nullptr;
    StandInPostStringMessageFn PostStringMessage = nullptr;
    StandInPostNonStringMessageFn PostNonStringMessage = nullptr;
    StandInRequestPermissionFn RequestPermission = nullptr;
    StandInRequestPermissionFromFn RequestPermissionFrom = nullptr;
    StandInSnapshotFn Snapshot = nullptr;
    StandInPendingWorkFn PendingWork = nullptr;
    StandInHoldControllerCompletionsFn HoldControllerCompletions = nullptr;
    StandInSetInterfaceLevelFn SetInterfaceLevel = nullptr;
    StandInReleaseHeldCompletionsFn ReleaseHeldCompletions = nullptr;

    explicit operator bool() const { return module != nullptr; }

    // The snapshot as a UTF-8 JSON text ("" without a stand-in).
    std::string SnapshotText() const {
        if (!Snapshot) return {};
        std::vector<char> buffer(4096);
        for (int attempt = 0; attempt < 8; ++attempt) {
            int needed = Snapshot(buffer.data(), static_cast<int>(buffer.size()));
            if (needed < static_cast<int>(buffer.size())) return std::string(buffer.data(), needed);
            buffer.resize(static_cast<size_t>(needed) + 1);
        }
        return {};
    }
};

// Folder of the running executable, with a trailing backslash.
inline std::wstring ExecutableFolder() {
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(sizeof path / sizeof path[0]));
    std::wstring folder(path, n);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// Finds the stand-in: `module_path` when given (loaded if needed), else
// whichever build is loaded already, else WebView2Loader.dll beside the
// executable or one folder up (for programs in a subfolder of bin).
inline Hooks LoadHooks(const wchar_t* module_path = nullptr) {
    Hooks h;
    if (module_path) {
        h.module = LoadLibraryW(module_path);
    } else {
        h.module = GetModuleHandleW(L"WebView2Loader.dll");
        if (!h.module) h.module = GetModuleHandleW(L"EmbeddedBrowserWebView.dll");
        if (!h.module) h.module = LoadLibraryW((ExecutableFolder() + L"WebView2Loader.dll").c_str());
        if (!h.module) h.module = LoadLibraryW((ExecutableFolder() + L"..\\WebView2Loader.dll").c_str());
    }
    if (!h.module) return h;
    auto find = [&](auto& slot, const char* name) {
        slot = tavorn::ModuleFunction<std::remove_reference_t<decltype(slot)>>(h.module, name);
    };
    find(h.Reset, "StandInReset");
    find(h.SetVersion, "StandInSetVersion");
    find(h.FailEnvironmentCall, "StandInFailEnvironmentCall");
    find(h.FailEnvironmentCompletion, "StandInFailEnvironmentCompletion");
    find(h.FailControllerCall, "StandInFailControllerCall");
    find(h.FailControllerCompletion, "StandInFailControllerCompletion");
    find(h.FailArgumentGetters, "StandInFailArgumentGetters");
    find(h.FailSettings, "StandInFailSettings");
    find(h.SetScriptResult, "StandInSetScriptResult");
    find(h.FailExecuteScriptCall, "StandInFailExecuteScriptCall");
    find(h.FailCapturePreviewCall, "StandInFailCapturePreviewCall");
    find(h.OpenWindow, "StandInOpenWindow");
    find(h.FollowLink, "StandInFollowLink");
    find(h.PostStringMessage, "StandInPostStringMessage");
    find(h.PostNonStringMessage, "StandInPostNonStringMessage");
    find(h.RequestPermission, "StandInRequestPermission");
    find(h.RequestPermissionFrom, "StandInRequestPermissionFrom");
    find(h.Snapshot, "StandInSnapshot");
    find(h.PendingWork, "StandInPendingWork");
    find(h.HoldControllerCompletions, "StandInHoldControllerCompletions");
    find(h.SetInterfaceLevel, "StandInSetInterfaceLevel");
    find(h.ReleaseHeldCompletions, "StandInReleaseHeldCompletions");
    if (!h.Reset || !h.Snapshot) h.module = nullptr;
    return h;
}

}  // namespace standin
