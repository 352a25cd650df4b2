#pragma once
// The browser's profile and cookie manager. Both end the browser's cookies by
// starting a fresh network session.
#include "standins/webview2/standin_com.h"
#include "standins/webview2/standin_session.h"
#include "standins/webview2/standin_state.h"

namespace standin {

class Profile final : public ComObject<ICoreWebView2Profile2> {
public:
    Profile(std::shared_ptr<BrowserRecord> record, std::shared_ptr<SessionSlot> session, std::wstring path, HWND pump)
        : record_(std::move(record)), session_(std::move(session)), path_(std::move(path)), pump_(pump) {}
    HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) override;
    HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) override;
    HRESULT STDMETHODCALLTYPE ClearBrowsingData(COREWEBVIEW2_BROWSING_DATA_KINDS kinds,
                                                ICoreWebView2ClearBrowsingDataCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE ClearBrowsingDataInTimeRange(COREWEBVIEW2_BROWSING_DATA_KINDS kinds, double start,
                                                           double end,
                                                           ICoreWebView2ClearBrowsingDataCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE ClearBrowsingDataAll(ICoreWebView2ClearBrowsingDataCompletedHandler* handler) override;

protected:
    bool Answers(REFIID iid) const override {
        return iid == IID_ICoreWebView2Profile || (iid == IID_ICoreWebView2Profile2 && CurrentHooks().profile2);
    }

private:
    std::shared_ptr<BrowserRecord> record_;
    std::shared_ptr<SessionSlot> session_;
    std::wstring path_;
    HWND pump_;
    std::wstring download_folder_;
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme_ = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
};

class CookieManager final : public ComObject<ICoreWebView2CookieManager> {
public:
    CookieManager(std::shared_ptr<BrowserRecord> record, std::shared_ptr<SessionSlot> session)
        : record_(std::move(record)), session_(std::move(session)) {}
    HRESULT STDMETHODCALLTYPE CreateCookie(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, ICoreWebView2Cookie** cookie) override;
    HRESULT STDMETHODCALLTYPE CopyCookie(ICoreWebView2Cookie*, ICoreWebView2Cookie** cookie) override;
    HRESULT STDMETHODCALLTYPE GetCookies(LPCWSTR, ICoreWebView2GetCookiesCompletedHandler*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddOrUpdateCookie(ICoreWebView2Cookie*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteCookie(ICoreWebView2Cookie*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteCookies(LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteCookiesWithDomainAndPath(LPCWSTR, LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteAllCookies() override;

protected:
    bool Answers(REFIID iid) const override { return iid == IID_ICoreWebView2CookieManager; }

private:
    std::shared_ptr<BrowserRecord> record_;
    std::shared_ptr<SessionSlot> session_;
};

}  // namespace standin
