#include "sdk/common/webview/webview2_com_handler.h"

namespace webview::detail {

webview2_com_handler::webview2_com_handler(HWND parent, message_fn m, controller_created_fn c, create_attempt_fn a)
    : parent_window(parent), message_callback(std::move(m)), controller_created(std::move(c)), create_attempt(std::move(a)) {}
HRESULT STDMETHODCALLTYPE webview2_com_handler::QueryInterface(REFIID, void**) { return E_NOINTERFACE; }
ULONG STDMETHODCALLTYPE webview2_com_handler::AddRef() { return ++ref_count; }
ULONG STDMETHODCALLTYPE webview2_com_handler::Release() { return --ref_count; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT, ICoreWebView2Environment*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT, ICoreWebView2Controller*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT) { return S_OK; }
HRESULT STDMETHODCALLTYPE webview2_com_handler::Invoke(HRESULT, LPCWSTR) { return S_OK; }
void webview2_com_handler::try_create() {}

}  // namespace webview::detail
