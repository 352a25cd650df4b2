#include "standins/webview2/standin_event_args.h"

namespace standin {
namespace {

HRESULT PutBool(BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
}

// The getters a test can make fail still clear their out value.
HRESULT FailedString(LPWSTR* out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT FailedId(UINT64* out) {
    if (out) *out = 0;
    return E_FAIL;
}

}  // namespace

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* uri) {
    if (OffThread()) return kWrongThread;
    return fail_ ? FailedString(uri) : CoString(uri_, uri);
}
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, false);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, redirected_);
}
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) {
    if (OffThread()) return kWrongThread;
    if (headers) *headers = nullptr;
    return E_NOTIMPL;
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) {
    if (OffThread()) return kWrongThread;
    return PutBool(cancel, cancel_);
}
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
    if (OffThread()) return kWrongThread;
    cancel_ = cancel != FALSE;
    return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* id) {
    if (OffThread()) return kWrongThread;
    if (fail_) return FailedId(id);
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, success_);
}
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) {
    if (OffThread()) return kWrongThread;
    if (!status) return E_POINTER;
    *status = status_;
    return S_OK;
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* id) {
    if (OffThread()) return kWrongThread;
    if (fail_) return FailedId(id);
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT WebMessageArgs::get_Source(LPWSTR* source) {
    if (OffThread()) return kWrongThread;
    return CoString(source_, source);
}
HRESULT WebMessageArgs::get_WebMessageAsJson(LPWSTR* json) {
    if (OffThread()) return kWrongThread;
    return CoString(json_, json);
}
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
    if (OffThread()) return kWrongThread;
    if (!text) return E_POINTER;
    if (!text_) {
        *text = nullptr;
        return E_INVALIDARG;
    }
    return CoString(*text_, text);
}

HRESULT PermissionArgs::get_Uri(LPWSTR* uri) {
    if (OffThread()) return kWrongThread;
    return fail_ ? FailedString(uri) : CoString(uri_, uri);
}
HRESULT PermissionArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) {
    if (OffThread()) return kWrongThread;
    if (!kind) return E_POINTER;
    *kind = kind_;
    return S_OK;
}
HRESULT PermissionArgs::get_IsUserInitiated(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, true);
}
HRESULT PermissionArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* state) {
    if (OffThread()) return kWrongThread;
    if (!state) return E_POINTER;
    *state = state_;
    return S_OK;
}
HRESULT PermissionArgs::put_State(COREWEBVIEW2_PERMISSION_STATE state) {
    if (OffThread()) return kWrongThread;
    if (state < COREWEBVIEW2_PERMISSION_STATE_DEFAULT || state > COREWEBVIEW2_PERMISSION_STATE_DENY) return E_INVALIDARG;
    state_ = state;
    return S_OK;
}
HRESULT PermissionArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    if (OffThread()) return kWrongThread;
    if (deferral) *deferral = nullptr;
    return E_NOTIMPL;
}

HRESULT NewWindowArgs::get_Uri(LPWSTR* uri) {
    if (OffThread()) return kWrongThread;
    return fail_ ? FailedString(uri) : CoString(uri_, uri);
}
HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2*) {
    if (OffThread()) return kWrongThread;
    return E_NOTIMPL;
}
HRESULT NewWindowArgs::get_NewWindow(ICoreWebView2** window) {
    if (OffThread()) return kWrongThread;
    if (!window) return E_POINTER;
    *window = nullptr;
    return S_OK;
}
HRESULT NewWindowArgs::put_Handled(BOOL handled) {
    if (OffThread()) return kWrongThread;
    handled_ = handled != FALSE;
    return S_OK;
}
HRESULT NewWindowArgs::get_Handled(BOOL* handled) {
    if (OffThread()) return kWrongThread;
    return PutBool(handled, handled_);
}
HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, true);
}
HRESULT NewWindowArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    if (OffThread()) return kWrongThread;
    if (deferral) *deferral = nullptr;
    return E_NOTIMPL;
}
HRESULT NewWindowArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** features) {
    if (OffThread()) return kWrongThread;
    if (features) *features = nullptr;
    return E_NOTIMPL;
}

}  // namespace standin
