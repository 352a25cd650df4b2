#pragma once
// The browser's settings object; its values live in the browser's record.
#include "standins/webview2/standin_com.h"
#include "standins/webview2/standin_state.h"

namespace standin {

class Settings final : public ComObject<ICoreWebView2Settings2> {
public:
    explicit Settings(std::shared_ptr<BrowserRecord> record) : record_(std::move(record)) {}
    HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* v) override { return Get(&BrowserSettings::script, v); }
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL v) override { return Put(&BrowserSettings::script, v); }
    HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* v) override { return Get(&BrowserSettings::web_message, v); }
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL v) override { return Put(&BrowserSettings::web_message, v); }
    HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* v) override { return Get(&BrowserSettings::script_dialogs, v); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL v) override { return Put(&BrowserSettings::script_dialogs, v); }
    HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* v) override { return Get(&BrowserSettings::status_bar, v); }
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL v) override { return Put(&BrowserSettings::status_bar, v); }
    HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* v) override { return Get(&BrowserSettings::dev_tools, v); }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL v) override { return Put(&BrowserSettings::dev_tools, v); }
    HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* v) override { return Get(&BrowserSettings::context_menus, v); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL v) override { return Put(&BrowserSettings::context_menus, v); }
    HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* v) override { return Get(&BrowserSettings::host_objects, v); }
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL v) override { return Put(&BrowserSettings::host_objects, v); }
    HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* v) override { return Get(&BrowserSettings::zoom_control, v); }
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL v) override { return Put(&BrowserSettings::zoom_control, v); }
    HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* v) override { return Get(&BrowserSettings::error_page, v); }
    HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL v) override { return Put(&BrowserSettings::error_page, v); }
    HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;

protected:
    bool Answers(REFIID iid) const override {
        return iid == IID_ICoreWebView2Settings || iid == IID_ICoreWebView2Settings2;
    }

private:
    HRESULT Get(bool BrowserSettings::*field, BOOL* out);
    HRESULT Put(bool BrowserSettings::*field, BOOL value);
    std::shared_ptr<BrowserRecord> record_;
};

}  // namespace standin
