#include "sdk/common/webview/webview2_com_handler.h"

#include "sdk/common/model/url_parts.h"
#include "sdk/common/model/win_handle.h"
#include "sdk/common/webview/engine_text.h"

#include <objbase.h>

namespace webview::detail {

webview2_com_handler::webview2_com_handler(HWND parent, message_fn message, controller_created_fn created,
                                           create_attempt_fn attempt)
    : parent_window(parent),
      message_callback(std::move(message)),
      controller_created(std::move(created)),
      create_attempt(std::move(attempt)) {}

HRESULT STDMETHODCALLTYPE webview2_com_handler::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    void* found = nullptr;
    if (IsEqualIID(riid, IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler) ||
        IsEqualIID(riid, IID_IUnknown))
        found = static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler))
        found = static_cast<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2WebMessageReceivedEventHandler))
        found = static_cast<ICoreWebView2WebMessageReceivedEventHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2PermissionRequestedEventHandler))
        found = static_cast<ICoreWebView2PermissionRequestedEventHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2NewWindowRequestedEventHandler))
        found = static_cast<ICoreWebView2NewWindowRequestedEventHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2NavigationStartingEventHandler))
        found = static_cast<ICoreWebView2NavigationStartingEventHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2NavigationCompletedEventHandler))
        found = static_cast<ICoreWebView2NavigationCompletedEventHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2CapturePreviewCompletedHandler))
        found = static_cast<ICoreWebView2CapturePreviewCompletedHandler*>(this);
    else if (IsEqualIID(riid, IID_ICoreWebView2ExecuteScriptCompletedHandler))
        found = static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(this);
    *object = found;
    if (found == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE webview2_com_handler::AddRef() { return ++ref_count; }

ULONG STDMETHODCALLTYPE webview2_com_handler::Release() {
    const ULONG remaining = --ref_count;
    if (remaining == 0) delete this;
    return remaining;
}

void webview2_com_handler::try_create() {
    while (attempt_count < max_attempts) {
        ++attempt_count;
        const HRESULT hr = create_attempt ? create_attempt() : E_FAIL;
        if (SUCCEEDED(hr)) return;
        // A call that failed at once completes nothing; the invalid-state answer is not retried.
        if (hr == kInvalidStateResult) break;
    }
    if (controller_created) controller_created(nullptr, nullptr);
}

void webview2_com_handler::register_events(ICoreWebView2* webview) {
    webview->add_WebMessageReceived(this, &tokens_[0]);
    webview->add_PermissionRequested(this, &tokens_[1]);
    webview->add_NewWindowRequested(this, &tokens_[2]);
    webview->add_NavigationStarting(this, &tokens_[3]);
    webview->add_NavigationCompleted(this, &tokens_[4]);
    registered_ = true;
}

void webview2_com_handler::remove_registrations(ICoreWebView2* webview) {
    if (!registered_ || webview == nullptr) return;
    registered_ = false;
    webview->remove_WebMessageReceived(tokens_[0]);
    webview->remove_PermissionRequested(tokens_[1]);
    webview->remove_NewWindowRequested(tokens_[2]);
    webview->remove_NavigationStarting(tokens_[3]);
    webview->remove_NavigationCompleted(tokens_[4]);
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT error_code, ICoreWebView2Environment* environment) {
    if (SUCCEEDED(error_code) && environment != nullptr &&
        SUCCEEDED(environment->CreateCoreWebView2Controller(parent_window, this)))
        return S_OK;
    try_create();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT error_code, ICoreWebView2Controller* controller) {
    if (SUCCEEDED(error_code) && controller != nullptr) {
        ICoreWebView2* webview = nullptr;
        controller->get_CoreWebView2(&webview);
        if (webview != nullptr) register_events(webview);
        const bool taken = controller_created && controller_created(controller, webview);
        if (!taken) {
            // Nobody keeps this browser: it ends now rather than when the runtime notices.
            remove_registrations(webview);
            controller->Close();
        }
        if (webview != nullptr) webview->Release();
        return S_OK;
    }
    // A cancelled creation, or one the runtime refuses for its state, is not
    // retried: construction stops waiting and goes on without a browser.
    if (error_code == E_ABORT || error_code == kInvalidStateResult) {
        if (controller_created) controller_created(nullptr, nullptr);
        return S_OK;
    }
    try_create();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2* sender,
                                                       ICoreWebView2WebMessageReceivedEventArgs* args) {
    if (args == nullptr) return S_OK;
    tavorn::CoTaskText text;
    // A message that is not a string has no text to hand on or echo.
    if (FAILED(args->TryGetWebMessageAsString(text.put())) || !text) return S_OK;
    const std::string message = narrow_string(text.get());
    if (message_callback) message_callback(message);
    if (sender != nullptr) sender->PostWebMessageAsString(text.get());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*,
                                                       ICoreWebView2PermissionRequestedEventArgs* args) {
    if (args == nullptr) return S_OK;
    COREWEBVIEW2_PERMISSION_KIND kind{};
    if (FAILED(args->get_PermissionKind(&kind)) || kind != COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ) return S_OK;
    LPWSTR uri = nullptr;
    const HRESULT hr = args->get_Uri(&uri);
    if (tavorn::SameOrigin(take_com_string(uri, hr), trusted_page))
        args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*,
                                                       ICoreWebView2NewWindowRequestedEventArgs* args) {
    if (args == nullptr) return E_POINTER;
    args->put_Handled(TRUE);
    LPWSTR uri = nullptr;
    const HRESULT hr = args->get_Uri(&uri);
    if (SUCCEEDED(hr)) {
        const std::string address = take_com_string(uri, hr);
        if (new_window_requested_callback) new_window_requested_callback(address.c_str());
    }
    return hr;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*,
                                                       ICoreWebView2NavigationStartingEventArgs* args) {
    if (args == nullptr) return S_OK;
    LPWSTR uri = nullptr;
    const HRESULT uri_hr = args->get_Uri(&uri);
    const std::string address = take_com_string(uri, uri_hr);
    UINT64 id = 0;
    if (FAILED(args->get_NavigationId(&id))) id = 0;
    BOOL redirected = FALSE;
    if (FAILED(args->get_IsRedirected(&redirected))) redirected = FALSE;
    if (navigation_starting_callback) navigation_starting_callback(address.c_str(), id, redirected == TRUE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*,
                                                       ICoreWebView2NavigationCompletedEventArgs* args) {
    if (args == nullptr) return S_OK;
    UINT64 id = 0;
    if (FAILED(args->get_NavigationId(&id))) id = 0;
    BOOL success = FALSE;
    if (FAILED(args->get_IsSuccess(&success))) success = FALSE;
    if (navigation_completed_callback) navigation_completed_callback(id, success == TRUE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT error_code) {
    if (capture_preview_callback) capture_preview_callback(SUCCEEDED(error_code));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT error_code, LPCWSTR result_json) {
    if (execute_script_callback) {
        const std::string result = take_com_string_unowned(result_json, error_code);
        execute_script_callback(SUCCEEDED(error_code), static_cast<int32_t>(error_code), result.c_str());
    }
    return S_OK;
}

}  // namespace webview::detail
