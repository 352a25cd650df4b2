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
// the records of its own windows. A record goes with its window's last message;
// whatever a thread leaves behind (a window whose procedure was replaced again
// before it was destroyed) goes when the thread ends, and a window still alive
// then gets its previous procedure back so nothing calls into a freed record.
class SubclassRecords {
public:
    ~SubclassRecords() {
        for (auto& [window, record] : records_) {
            if (IsWindow(window) &&
                GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&subclassProc))
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->previous));
        }
    }

    std::shared_ptr<SubclassRecord> Find(HWND window) const {
        auto it = records_.find(window);
        return it == records_.end() ? nullptr : it->second;
    }
    void Add(HWND window, std::shared_ptr<SubclassRecord> record) { records_[window] = std::move(record); }
    void Remove(HWND window) { records_.erase(window); }

private:
    std::map<HWND, std::shared_ptr<SubclassRecord>> records_;
};

SubclassRecords& ThreadRecords() {
    thread_local SubclassRecords records;
    return records;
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
    SubclassRecords& records = ThreadRecords();
    if (auto existing = records.Find(window)) {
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
    records.Add(window, record);
    record->previous = reinterpret_cast<WNDPROC>(callWin32Logged(
        Win32().SetWindowLongPtr, window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
}

LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::shared_ptr<SubclassRecord> record = ThreadRecords().Find(window);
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
    if (message == WM_NCDESTROY) ThreadRecords().Remove(window);
    return result;
}

MessageFilter closeCommandFilter(MessageFilter handler) {
    return [handler = std::move(handler)](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message != WM_SYSCOMMAND || wparam != SC_CLOSE) return false;
        return handler && handler(window, message, wparam, lparam);
    };
}

}  // namespace tavorn
