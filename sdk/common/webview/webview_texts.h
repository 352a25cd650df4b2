#pragma once
// Fixed names the engine uses to reach the browser runtime and Windows.
namespace webview::detail::texts {

inline constexpr wchar_t kLoaderLibrary[] = L"WebView2Loader.dll";
inline constexpr char kGetVersionExport[] = "GetAvailableCoreWebView2BrowserVersionString";
inline constexpr char kCreateEnvironmentExport[] = "CreateCoreWebView2EnvironmentWithOptions";
inline constexpr char kCreateEnvironmentInternalExport[] = "CreateWebViewEnvironmentWithOptionsInternal";

// The updater's record of the installed runtime.
inline constexpr wchar_t kClientStateKey[] = L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\";
inline constexpr wchar_t kRuntimeId[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr wchar_t kRuntimeValue[] = L"EBWebView";
inline constexpr wchar_t kRuntimeFolder[] = L"EBWebView\\";
inline constexpr wchar_t kRuntimeArch[] = L"x64";
inline constexpr wchar_t kRuntimeDll[] = L"\\EmbeddedBrowserWebView.dll";
inline constexpr unsigned kMinimumRuntimeBuild = 1150;

// System libraries and the functions the engine reaches by name, since older
// systems lack some of them.
inline constexpr wchar_t kUser32[] = L"user32.dll";
inline constexpr wchar_t kShcore[] = L"shcore.dll";
inline constexpr wchar_t kNtdll[] = L"ntdll.dll";
inline constexpr wchar_t kDwmapi[] = L"dwmapi.dll";
inline constexpr char kGetWindowDpiAwarenessContext[] = "GetWindowDpiAwarenessContext";
inline constexpr char kAreDpiAwarenessContextsEqual[] = "AreDpiAwarenessContextsEqual";
inline constexpr char kEnableNonClientDpiScaling[] = "EnableNonClientDpiScaling";
inline constexpr char kGetDpiForWindow[] = "GetDpiForWindow";
inline constexpr char kAdjustWindowRectExForDpi[] = "AdjustWindowRectExForDpi";
inline constexpr char kSetProcessDpiAwarenessContext[] = "SetProcessDpiAwarenessContext";
inline constexpr char kSetProcessDpiAwareness[] = "SetProcessDpiAwareness";
inline constexpr char kSetProcessDPIAware[] = "SetProcessDPIAware";
inline constexpr char kRtlGetVersion[] = "RtlGetVersion";
inline constexpr char kDwmSetWindowAttribute[] = "DwmSetWindowAttribute";

inline constexpr wchar_t kMainClass[] = L"webview";
inline constexpr wchar_t kWidgetClass[] = L"webview_widget";
inline constexpr wchar_t kMessageClass[] = L"webview_message";

inline constexpr wchar_t kPersonalizeKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";
inline constexpr wchar_t kColorSetChange[] = L"ImmersiveColorSet";

// Gives every document window.external.invoke, which posts to the engine.
inline constexpr wchar_t kStartupScript[] = L"window.external={invoke:s=>window.chrome.webview.postMessage(s)}";
inline constexpr char kBlankPage[] = "about:blank";

// Log lines (tag "WebView").
// After the C function's name.
inline constexpr char kOffEngineThread[] = " called off the engine's thread: refused";
inline constexpr char kCreationTimedOut[] = "the browser was not created within ";
inline constexpr char kCreationTimedOutEnd[] = " ms: the engine goes on without one";
// After these, the interface the runtime lacks or the refusal's HRESULT.
inline constexpr char kCannotClearBrowsingData[] = "the browser runtime cannot clear browsing data: it lacks ";
inline constexpr char kCannotClearCookies[] = "the browser runtime cannot delete cookies: it lacks ";
inline constexpr char kBackgroundRefused[] = "the browser runtime refused the default background colour: ";
inline constexpr char kBrowser13Interface[] = "ICoreWebView2_13";
inline constexpr char kProfileInterface[] = "ICoreWebView2Profile";
inline constexpr char kProfile2Interface[] = "ICoreWebView2Profile2";
inline constexpr char kBrowser2Interface[] = "ICoreWebView2_2";
inline constexpr char kRuntimeKeptLoaded[] =
    "the runtime still holds the engine's handler: its libraries stay loaded";

}  // namespace webview::detail::texts
