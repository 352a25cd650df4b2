#pragma once
// Small operations on the engine's top-level window: style, parent and owner,
// placement in 96-DPI units, screen and work-area sizes, and a replacement
// window procedure that puts a filter in front of the window's own. All run on
// the window's thread; failed calls are logged, never reported.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/common/model/window_rect.h"
#include "sdk/common/model/work_area.h"
#include "sdk/window/system_functions.h"

namespace tavorn {

// Logs one warning line ("<label> - <system message>", tag "user32") when the
// call leaves a non-zero last-error code; the return value is never examined.
void LogFailedCall(const char* label, DWORD error);

template <class Fn, class... Args>
auto callWin32Logged(SystemFunction<Fn>& fn, Args... args) {
    SetLastError(0);
    auto result = fn.Get()(args...);
    if (DWORD error = GetLastError(); error != 0) LogFailedCall(fn.name(), error);
    return result;
}

// Between 96-DPI units and pixels, in double precision, truncated toward zero.
std::int64_t PixelsToDips(std::int64_t pixels, std::uint32_t dpi);
std::int64_t DipsToPixels(std::int64_t dips, std::uint32_t dpi);

// A rectangle in 96-DPI units as the pixels SetWindowPos takes at `dpi`.
struct PixelPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelPlacement&) const = default;
};
PixelPlacement PlacementAt(const WindowRect& rectangle, std::uint32_t dpi);
// A work area in pixels as 96-DPI edges at `dpi`.
WorkArea WorkAreaAt(const RECT& pixels, std::uint32_t dpi);

std::uint32_t windowDpi(HWND window);
std::int64_t screenWidthDips(std::uint32_t dpi);
std::int64_t screenHeightDips(std::uint32_t dpi);
// The primary monitor's work area at the window's DPI; all zero when unreadable.
WorkArea workAreaDips(HWND window);
// Moves and sizes the window; no rectangle counts as four zeros.
void placeWindowDips(HWND window, const WindowRect* rectangle);

// Redraws the frame after a style change, without moving, sizing or reordering.
void refreshFrame(HWND window);
// A popup without caption or border.
void makeBorderlessPopup(HWND window);
// A caption with system menu, minimise and maximise boxes and a dialog frame but
// no sizing border, an empty title, and `on_close` called on the system close
// command before the window closes as usual.
void makeFixedCaptionFrame(HWND window, std::function<void()> on_close);
// The system close command goes straight to the default window procedure.
void closeViaDefaultProc(HWND window);

void setParentWindow(HWND window, HWND parent);
void setOwnerWindow(HWND window, HWND owner);

// Answers true when it handled the message; the window's own procedure then
// does not see it.
using MessageFilter = std::function<bool(HWND window, UINT message, WPARAM wparam, LPARAM lparam)>;

// Puts subclassProc in front of the window's current procedure, with `filter`
// asked first. The replacement stays for the window's life.
void subclassWindow(HWND window, MessageFilter filter);
LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// On the window's thread, once the window is destroyed: drops its record and the
// filter with what it holds. A window whose procedure was replaced before it went
// never showed subclassProc its last message, and nothing else drops its record,
// not even the thread's end.
void forgetSubclass(HWND window);
// A filter that asks `handler` about WM_SYSCOMMAND with SC_CLOSE only.
MessageFilter closeCommandFilter(MessageFilter handler);

}  // namespace tavorn
