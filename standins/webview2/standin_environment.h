#pragma once
// The environment, and the creation of environments that both entry points share.
#include "standins/webview2/standin_com.h"

#include <string>

namespace standin {

class Environment final : public ComObject<ICoreWebView2Environment> {
public:
    Environment(std::wstring browser_folder, std::wstring user_data_folder)
        : browser_folder_(std::move(browser_folder)), user_data_folder_(std::move(user_data_folder)) {}

    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                        ICoreWebView2WebResourceResponse** response) override {
        if (response) *response = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
    HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                             EventRegistrationToken*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override { return E_NOTIMPL; }

protected:
    bool Answers(REFIID iid) const override { return iid == IID_ICoreWebView2Environment; }

private:
    std::wstring browser_folder_;
    std::wstring user_data_folder_;
};

// One environment-creation call: the configured failure at once, or a
// completion posted to the calling thread.
HRESULT CreateEnvironment(PCWSTR browser_folder, PCWSTR user_data_folder,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace standin
