#pragma once
// Fixed texts of the window manager, the window helpers and the browser hand-off.
namespace tavorn::window_texts {

inline constexpr wchar_t kUser32[] = L"user32.dll";

// Looked up by these names; each also labels its call's warning line.
inline constexpr char kGetDpiForWindow[] = "GetDpiForWindow";
inline constexpr char kGetWindowLongPtr[] = "GetWindowLongPtrW";
inline constexpr char kSetWindowLongPtr[] = "SetWindowLongPtrW";
inline constexpr char kSetWindowText[] = "SetWindowTextW";
inline constexpr char kSetWindowPos[] = "SetWindowPos";
inline constexpr char kSystemParametersInfo[] = "SystemParametersInfoW";
inline constexpr char kSetParent[] = "SetParent";
inline constexpr char kGetSystemMetrics[] = "GetSystemMetrics";
inline constexpr char kDefWindowProc[] = "DefWindowProcW";
inline constexpr char kCallWindowProc[] = "CallWindowProcW";

// Between a failed call's label and the system's text for its error code.
inline constexpr char kFailedCallSeparator[] = " - ";

inline constexpr char kWindowCreated[] = "web view window created, id ";
inline constexpr char kNoEngine[] = "no web view engine could be made; the window is not opened";
inline constexpr char kNewWindowNotWebAddress[] =
    "a page asked for a new window on an address that is not http or https: dropped";
inline constexpr char kNoThread[] = "no thread could be started for a web view window";

inline constexpr wchar_t kOpenVerb[] = L"open";
inline constexpr char kOpenFailed[] = "opening the link in the browser failed";
inline constexpr char kNotWebAddress[] = "a link that is not an http or https address was not opened";

}  // namespace tavorn::window_texts
