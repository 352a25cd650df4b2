#include "standins/webview2/standin_settings.h"

namespace standin {

HRESULT Settings::Get(bool BrowserSettings::*field, BOOL* out) {
    if (OffThread()) return kWrongThread;
    if (!out) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    *out = (record_->settings.*field) ? TRUE : FALSE;
    return S_OK;
}

HRESULT Settings::Put(bool BrowserSettings::*field, BOOL value) {
    if (OffThread()) return kWrongThread;
    std::lock_guard<std::mutex> lock(StateLock());
    if (TheState().hooks.fail_settings) return E_FAIL;
    record_->settings.*field = value != FALSE;
    return S_OK;
}

HRESULT Settings::get_UserAgent(LPWSTR* value) {
    if (OffThread()) return kWrongThread;
    std::wstring agent;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        agent = record_->settings.user_agent;
    }
    return CoString(agent, value);
}

HRESULT Settings::put_UserAgent(LPCWSTR value) {
    if (OffThread()) return kWrongThread;
    if (!value) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(StateLock());
    if (TheState().hooks.fail_settings) return E_FAIL;
    record_->settings.user_agent = value;
    return S_OK;
}

}  // namespace standin
