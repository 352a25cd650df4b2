#include "standins/webview2/standin_controller.h"

namespace standin {

Controller::~Controller() { browser_->Close(); }

HRESULT Controller::get_IsVisible(BOOL* value) {
    if (OffThread()) return kWrongThread;
    if (!value) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    *value = browser_->record()->visible ? TRUE : FALSE;
    return S_OK;
}

HRESULT Controller::put_IsVisible(BOOL value) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    std::lock_guard<std::mutex> lock(StateLock());
    browser_->record()->visible = value != FALSE;
    return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds) {
    if (OffThread()) return kWrongThread;
    if (!bounds) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    *bounds = browser_->record()->bounds;
    return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    std::lock_guard<std::mutex> lock(StateLock());
    browser_->record()->bounds = bounds;
    return S_OK;
}

HRESULT Controller::get_ZoomFactor(double* zoom) {
    if (OffThread()) return kWrongThread;
    if (!zoom) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    *zoom = browser_->record()->zoom;
    return S_OK;
}

HRESULT Controller::put_ZoomFactor(double zoom) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!(zoom > 0)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(StateLock());
    browser_->record()->zoom = zoom;
    return S_OK;
}

HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double zoom) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!(zoom > 0)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(StateLock());
    browser_->record()->bounds = bounds;
    browser_->record()->zoom = zoom;
    return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (reason < COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC || reason > COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(StateLock());
    ++browser_->record()->move_focus;
    return S_OK;
}

HRESULT Controller::get_ParentWindow(HWND* parent) {
    if (OffThread()) return kWrongThread;
    if (!parent) return E_POINTER;
    *parent = parent_;
    return S_OK;
}

HRESULT Controller::put_ParentWindow(HWND parent) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    parent_ = parent;
    return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() {
    if (OffThread()) return kWrongThread;
    return closed_ ? kInvalidState : S_OK;
}

HRESULT Controller::Close() {
    if (OffThread()) return kWrongThread;
    if (closed_) return S_OK;
    closed_ = true;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        browser_->record()->controller_closed = true;
    }
    browser_->Close();
    return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** browser) {
    if (OffThread()) return kWrongThread;
    if (!browser) return E_POINTER;
    if (closed_) {
        *browser = nullptr;
        return kInvalidState;
    }
    *browser = browser_.get();
    (*browser)->AddRef();
    return S_OK;
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
    if (OffThread()) return kWrongThread;
    if (!color) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    *color = browser_->record()->background;
    return S_OK;
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    // Only opaque or fully transparent backgrounds are supported.
    if (color.A != 0 && color.A != 255) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(StateLock());
    browser_->record()->background = color;
    return S_OK;
}

}  // namespace standin
