#pragma once
// Drives the stand-in runtime as the engine would: handlers that record what
// they hear, a window to host the browser, a bounded message pump, and a tiny
// loopback HTTP server with canned answers.
#include "sdk/common/webview/webview2_api.h"
#include "standins/webview2/standin_browser_hooks.h"
#include "tests/support/engine_thread_runner.h"
#include "tests/support/standin_browser.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace standin_test {

// One COM handler object for any single-Invoke interface.
template <typename Interface, typename... Args>
class Handler final : public Interface {
public:
    using Fn = std::function<HRESULT(Args...)>;
    Handler(const IID& iid, Fn fn) : iid_(iid), fn_(std::move(fn)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == iid_) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return fn_(args...); }
    ULONG refs() const { return refs_; }

private:
    IID iid_;
    Fn fn_;
    std::atomic<ULONG> refs_{1};
};

using EnvironmentHandler =
    Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;
using ControllerHandler =
    Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using StartingHandler =
    Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using CompletedHandler =
    Handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>;
using MessageHandler =
    Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;
using PermissionHandler =
    Handler<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>;
using NewWindowHandler =
    Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;
using ScriptHandler = Handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;
using CaptureHandler = Handler<ICoreWebView2CapturePreviewCompletedHandler, HRESULT>;

using tavorn::testing::PumpUntil;
using tavorn::testing::Snapshot;

// A visible-less top-level window that hosts the browser.
HWND HostWindow();

std::string U8(const std::wstring& text);

// Answers each request path with a canned raw HTTP response; unknown paths 404.
class CannedServer {
public:
    explicit CannedServer(std::map<std::string, std::string> answers);
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;
    int port() const { return port_; }
    std::wstring Url(const std::string& path) const;
    static std::string Redirect(int status, const std::string& location);
    static std::string Page(int status, const std::string& body);

private:
    void Serve();
    std::map<std::string, std::string> answers_;
    uintptr_t listener_ = ~uintptr_t(0);
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace standin_test
