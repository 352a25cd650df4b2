#include "standins/webview2/standin_profile.h"

#include "standins/webview2/standin_pump.h"

namespace standin {
namespace {

// Completes a data-clearing request later, on the browser's thread.
void CompleteLater(HWND pump, ICoreWebView2ClearBrowsingDataCompletedHandler* handler) {
    if (!handler) return;
    Ref<ClearDataCompletedHandler> h(reinterpret_cast<ClearDataCompletedHandler*>(handler));
    PostWork(pump, [h] { h->Invoke(S_OK); });
}

}  // namespace

HRESULT Profile::get_ProfileName(LPWSTR* value) {
    if (OffThread()) return kWrongThread;
    return CoString(L"Default", value);
}

HRESULT Profile::get_IsInPrivateModeEnabled(BOOL* value) {
    if (OffThread()) return kWrongThread;
    if (!value) return E_POINTER;
    *value = FALSE;
    return S_OK;
}

HRESULT Profile::get_ProfilePath(LPWSTR* value) {
    if (OffThread()) return kWrongThread;
    return CoString(path_, value);
}
HRESULT Profile::get_DefaultDownloadFolderPath(LPWSTR* value) {
    if (OffThread()) return kWrongThread;
    return CoString(download_folder_, value);
}

HRESULT Profile::put_DefaultDownloadFolderPath(LPCWSTR value) {
    if (OffThread()) return kWrongThread;
    if (!value) return E_INVALIDARG;
    download_folder_ = value;
    return S_OK;
}

HRESULT Profile::get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) {
    if (OffThread()) return kWrongThread;
    if (!value) return E_POINTER;
    *value = scheme_;
    return S_OK;
}

HRESULT Profile::put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) {
    if (OffThread()) return kWrongThread;
    scheme_ = value;
    return S_OK;
}

HRESULT Profile::ClearBrowsingData(COREWEBVIEW2_BROWSING_DATA_KINDS, ICoreWebView2ClearBrowsingDataCompletedHandler*) {
    if (OffThread()) return kWrongThread;
    return E_NOTIMPL;
}

HRESULT Profile::ClearBrowsingDataInTimeRange(COREWEBVIEW2_BROWSING_DATA_KINDS, double, double,
                                              ICoreWebView2ClearBrowsingDataCompletedHandler*) {
    if (OffThread()) return kWrongThread;
    return E_NOTIMPL;
}

HRESULT Profile::ClearBrowsingDataAll(ICoreWebView2ClearBrowsingDataCompletedHandler* handler) {
    if (OffThread()) return kWrongThread;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        ++record_->clear_browsing_data_all;
    }
    session_->Reset();
    CompleteLater(pump_, handler);
    return S_OK;
}

HRESULT CookieManager::CreateCookie(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, ICoreWebView2Cookie** cookie) {
    if (OffThread()) return kWrongThread;
    if (cookie) *cookie = nullptr;
    return E_NOTIMPL;
}

HRESULT CookieManager::CopyCookie(ICoreWebView2Cookie*, ICoreWebView2Cookie** cookie) {
    if (OffThread()) return kWrongThread;
    if (cookie) *cookie = nullptr;
    return E_NOTIMPL;
}

HRESULT CookieManager::DeleteAllCookies() {
    if (OffThread()) return kWrongThread;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        ++record_->delete_all_cookies;
    }
    session_->Reset();
    return S_OK;
}

}  // namespace standin
