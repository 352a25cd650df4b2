#pragma once
// The observers of one web login: the login's own listener (the export's), and the
// controller's observer of the login window's addresses.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/account/records/token_records.h"
#include "sdk/common/errors/sdk_error.h"

namespace tavorn {

// Window ids are the window manager's; kNoWindow (-1) comes with failures found
// before a window existed and with a store that could not be opened.
class LoginListener {
public:
    virtual ~LoginListener() = default;
    virtual void OnLoginFailed(std::int32_t windowId, const SdkError& error) = 0;
    virtual void OnLoginSuccess(std::int32_t windowId, const LoginSuccessInfo& info) = 0;
    virtual void OnUrlChanged(std::int32_t windowId) = 0;
    virtual void OnWindowClosedByUser() = 0;
};

// Each operation calls the field of its name when it is set.
struct LoginListenerFuncs final : LoginListener {
    std::function<void(std::int32_t)> UrlChanged;
    std::function<void(std::int32_t, const LoginSuccessInfo&)> LoginSuccess;
    std::function<void(std::int32_t, const SdkError&)> LoginFailed;
    std::function<void()> WindowClosedByUser;

    void OnLoginFailed(std::int32_t windowId, const SdkError& error) override {
        if (LoginFailed) LoginFailed(windowId, error);
    }
    void OnLoginSuccess(std::int32_t windowId, const LoginSuccessInfo& info) override {
        if (LoginSuccess) LoginSuccess(windowId, info);
    }
    void OnUrlChanged(std::int32_t windowId) override {
        if (UrlChanged) UrlChanged(windowId);
    }
    void OnWindowClosedByUser() override {
        if (WindowClosedByUser) WindowClosedByUser();
    }
};

class WindowUrlListener {
public:
    virtual ~WindowUrlListener() = default;
    virtual void OnUrlChanged(std::int32_t windowId) = 0;
    // The window started to navigate to the end-of-login address.
    virtual void OnUrl(std::int32_t windowId, const std::string& address) = 0;
    // The window exists, or (kNoWindow) none could be opened: no web view runtime,
    // or the engine gave up.
    virtual void OnWindowCreated(std::int32_t windowId) = 0;
    // The window and its thread are gone (or none was made): nothing of it calls
    // back any more.
    virtual void OnWindowEnded() = 0;
};

struct WindowUrlListenerFuncs final : WindowUrlListener {
    std::function<void(std::int32_t)> UrlChanged;
    std::function<void(std::int32_t, const std::string&)> Url;
    std::function<void(std::int32_t)> WindowCreated;
    std::function<void()> WindowEnded;

    void OnUrlChanged(std::int32_t windowId) override {
        if (UrlChanged) UrlChanged(windowId);
    }
    void OnUrl(std::int32_t windowId, const std::string& address) override {
        if (Url) Url(windowId, address);
    }
    void OnWindowCreated(std::int32_t windowId) override {
        if (WindowCreated) WindowCreated(windowId);
    }
    void OnWindowEnded() override {
        if (WindowEnded) WindowEnded();
    }
};

}  // namespace tavorn
