#include "sdk/window/window_helpers.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "sdk/common/errors/failure.h"
#include "sdk/common/log/log.h"
#include "sdk/window/window_texts.h"

namespace tavorn {
namespace {

constexpr UINT kPlaceFlags = SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
constexpr UINT kRefreshFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
constexpr LONG_PTR kFrameBits = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr LONG_PTR kFixedCaptionBits = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// A DPI of 0 (a window that is gone) scales nothing rather than dividing by it.
double Dpi(std::uint32_t dpi) { return dpi == 0 ? 96.0 : static_cast<double>(dpi); }

struct SubclassRecord {
    MessageFilter filter;
    WNDPROC previous = nullptr;
};

// A window's messages all arrive on the thread that made it, so each thread keeps
// the records of its own windows. A record goes with its window's last message, or
// with forgetSubclass; the thread's map goes with its last record.
//
// The map hangs off a plain thread-local pointer, not a thread-local object: the
// C++ runtime runs a thread-local object's destructor from the thread library's
// clean-up at the thread's end, and keeps this module loaded until then. When that
// is the module's last reference (a host that freed the library while a login
// window was open), the unload runs inside that clean-up and waits for ever on the
// lock the clean-up holds, with the loader lock taken. Whatever a thread leaves
// here stays: a window still alive never calls into a freed record.
using SubclassRecords = std::map<HWND, std::shared_ptr<SubclassRecord>>;

thread_local SubclassRecords* t_records = nullptr;

std::shared_ptr<SubclassRecord> FindRecord(HWND window) {
    if (!t_records) return nullptr;
    auto it = t_records->find(window);
    return it == t_records->end() ? nullptr : it->second;
}

void AddRecord(HWND window, std::shared_ptr<SubclassRecord> record) {
    if (!t_records) t_records = new SubclassRecords;
    (*t_records)[window] = std::move(record);
}

// The caller holds its own copy of the record, so nothing the filter held goes
// while the map changes.
void RemoveRecord(HWND window) {
    if (!t_records) return;
    t_records->erase(window);
    if (t_records->empty()) {
        delete t_records;
        t_records = nullptr;
    }
}

}  // namespace

void LogFailedCall(const char* label, DWORD error) {
    std::string text = Failure::FromWin32(error, "").Text();
    log::W(log::kUser32, std::string(label) + window_texts::kFailedCallSeparator + text);
}

std::int64_t PixelsToDips(std::int64_t pixels, std::uint32_t dpi) {
    return static_cast<std::int64_t>(static_cast<double>(pixels) * 96.0 / Dpi(dpi));
}

std::int64_t DipsToPixels(std::int64_t dips, std::uint32_t dpi) {
    return static_cast<std::int64_t>(static_cast<double>(dips) * Dpi(dpi) / 96.0);
}

PixelPlacement PlacementAt(const WindowRect& r, std::uint32_t dpi) {
    return {static_cast<int>(DipsToPixels(r.X, dpi)), static_cast<int>(DipsToPixels(r.Y, dpi)),
            static_cast<int>(DipsToPixels(r.Width, dpi)), static_cast<int>(DipsToPixels(r.Height, dpi))};
}

WorkArea WorkAreaAt(const RECT& pixels, std::uint32_t dpi) {
    return {static_cast<std::int32_t>(PixelsToDips(pixels.left, dpi)),
            static_cast<std::int32_t>(PixelsToDips(pixels.top, dpi)),
            static_cast<std::int32_t>(PixelsToDips(pixels.right, dpi)),
            static_cast<std::int32_t>(PixelsToDips(pixels.bottom, dpi))};
}

std::uint32_t windowDpi(HWND window) { return callWin32Logged(Win32().GetDpiForWindow, window); }

std::int64_t screenWidthDips(std::uint32_t dpi) {
    return PixelsToDips(callWin32Logged(Win32().GetSystemMetrics, SM_CXSCREEN), dpi);
}

std::int64_t screenHeightDips(std::uint32_t dpi) {
    return PixelsToDips(callWin32Logged(Win32().GetSystemMetrics, SM_CYSCREEN), dpi);
}

WorkArea workAreaDips(HWND window) {
    RECT area{};
    callWin32Logged(Win32().SystemParametersInfo, SPI_GETWORKAREA, 0u, static_cast<void*>(&area), 0u);
    return WorkAreaAt(area, windowDpi(window));
}

void placeWindowDips(HWND window, const WindowRect* rectangle) {
    const PixelPlacement p = PlacementAt(rectangle ? *rectangle : WindowRect{}, windowDpi(window));
    callWin32Logged(Win32().SetWindowPos, window, HWND{nullptr}, p.x, p.y, p.width, p.height, kPlaceFlags);
}

void refreshFrame(HWND window) {
    callWin32Logged(Win32().SetWindowPos, window, HWND{nullptr}, 0, 0, 0, 0, kRefreshFlags);
}

void makeBorderlessPopup(HWND window) {
    LONG_PTR style = callWin32Logged(Win32().GetWindowLongPtr, window, GWL_STYLE);
    style = (style & ~kFrameBits) | static_cast<LONG_PTR>(WS_POPUP);
    callWin32Logged(Win32().SetWindowLongPtr, window, GWL_STYLE, style);
    refreshFrame(window);
}

void makeFixedCaptionFrame(HWND window, std::function<void()> on_close) {
    LONG_PTR style = callWin32Logged(Win32().GetWindowLongPtr, window, GWL_STYLE);
    callWin32Logged(Win32().SetWindowLongPtr, window, GWL_STYLE, style | kFixedCaptionBits);
    callWin32Logged(Win32().SetWindowText, window, L"");
    const LONG_PTR ex_style = Win32().GetWindowLongPtr.Get()(window, GWL_EXSTYLE);
    callWin32Logged(Win32().SetWindowLongPtr, window, GWL_EXSTYLE, ex_style | WS_EX_DLGMODALFRAME);
    refreshFrame(window);
    subclassWindow(window, closeCommandFilter([on_close = std::move(on_close)](HWND, UINT, WPARAM, LPARAM) {
        if (on_close) on_close();
        return false;  // the close goes on as usual
    }));
}

void closeViaDefaultProc(HWND window) {
    subclassWindow(window, closeCommandFilter([](HWND w, UINT, WPARAM, LPARAM) {
        callWin32Logged(Win32().DefWindowProc, w, UINT{WM_SYSCOMMAND}, WPARAM{SC_CLOSE}, LPARAM{0});
        return true;
    }));
}

void setParentWindow(HWND window, HWND parent) { callWin32Logged(Win32().SetParent, window, parent); }

void setOwnerWindow(HWND window, HWND owner) {
    callWin32Logged(Win32().SetWindowLongPtr, window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void subclassWindow(HWND window, MessageFilter filter) {
    if (auto existing = FindRecord(window)) {
        // Installing the procedure again would make it its own previous one; the
        // newer filter is asked first instead.
        existing->filter = [newer = std::move(filter), older = std::move(existing->filter)](
                               HWND w, UINT m, WPARAM wp, LPARAM lp) {
            return (newer && newer(w, m, wp, lp)) || (older && older(w, m, wp, lp));
        };
        return;
    }
    auto record = std::make_shared<SubclassRecord>();
    record->filter = std::move(filter);
    AddRecord(window, record);
    record->previous = reinterpret_cast<WNDPROC>(callWin32Logged(
        Win32().SetWindowLongPtr, window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
}

LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::shared_ptr<SubclassRecord> record = FindRecord(window);
    if (!record) return DefWindowProcW(window, message, wparam, lparam);
    bool handled = false;
    try {
        handled = record->filter && record->filter(window, message, wparam, lparam);
    } catch (...) {
        // Nothing unwinds through a window procedure.
    }
    if (handled) return 0;
    LRESULT result =
        callWin32Logged(Win32().CallWindowProc, record->previous, window, message, wparam, lparam);
    if (message == WM_NCDESTROY) RemoveRecord(window);
    return result;
}

void forgetSubclass(HWND window) {
    // Destroyed only once the map no longer holds it: what the filter held may
    // reach this thread's records as it goes.
    std::shared_ptr<SubclassRecord> record = FindRecord(window);
    RemoveRecord(window);
}

MessageFilter closeCommandFilter(MessageFilter handler) {
    return [handler = std::move(handler)](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message != WM_SYSCOMMAND || wparam != SC_CLOSE) return false;
        return handler && handler(window, message, wparam, lparam);
    };
}

}  // namespace tavorn
