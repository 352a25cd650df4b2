#pragma once
// One COM object behind the nine handler interfaces of an engine's browser: it
// turns every completion and event into a call of a plain callback.
#include "sdk/common/webview/webview2_api.h"
#include "sdk/common/webview/webview_engine_base.h"

#include <atomic>
#include <functional>
#include <string>

namespace webview::detail {

class webview2_com_handler final
    : public ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      public ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      public ICoreWebView2WebMessageReceivedEventHandler,
      public ICoreWebView2PermissionRequestedEventHandler,
      public ICoreWebView2NewWindowRequestedEventHandler,
      public ICoreWebView2NavigationStartingEventHandler,
      public ICoreWebView2NavigationCompletedEventHandler,
      public ICoreWebView2CapturePreviewCompletedHandler,
      public ICoreWebView2ExecuteScriptCompletedHandler {
public:
    using message_fn = std::function<void(const std::string& message)>;
    // True when the engine took the browser; a browser it does not take is closed.
    using controller_created_fn = std::function<bool(ICoreWebView2Controller*, ICoreWebView2*)>;
    using create_attempt_fn = std::function<HRESULT()>;

    // Starts with one reference: the creator's.
    webview2_com_handler(HWND parent_window, message_fn message_callback,
                         controller_created_fn controller_created, create_attempt_fn create_attempt);

    // IUnknown, shared by all nine interfaces.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // Environment completed.
    HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Environment* environment) override;
    // Controller completed.
    HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Controller* controller) override;
    HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) override;
    HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) override;
    HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) override;
    HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) override;
    HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) override;
    // Capture preview completed.
    HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code) override;
    // Execute script completed.
    HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR result_json) override;

    // The creation attempts of construction and of both completion handlers share
    // one budget: runs attempts until one is not a failure; reports (null, null)
    // when the budget is spent or the invalid-state answer ends the attempts, as
    // no completion follows a call that failed.
    void try_create();

    // Takes back the five event registrations made on `webview`, so that the
    // browser holds the handler no longer.
    void remove_registrations(ICoreWebView2* webview);

    HWND parent_window;
    message_fn message_callback;
    controller_created_fn controller_created;
    std::atomic<ULONG> ref_count{1};
    create_attempt_fn create_attempt;
    navigation_starting_fn navigation_starting_callback = nullptr;
    navigation_completed_fn navigation_completed_callback = nullptr;
    new_window_requested_fn new_window_requested_callback = nullptr;
    capture_preview_fn capture_preview_callback = nullptr;
    execute_script_fn execute_script_callback = nullptr;
    unsigned max_attempts = 5;
    unsigned attempt_count = 0;
    // The first page the engine was navigated to (the login page), fixed then:
    // only its origin may read the clipboard unasked; pages reached from it get
    // the runtime's own handling.
    std::string trusted_page;

private:
    ~webview2_com_handler() = default;
    void register_events(ICoreWebView2* webview);

    // The registrations of the browser's events, in the order they are made.
    EventRegistrationToken tokens_[5]{};
    bool registered_ = false;
};

// The one answer that is neither retried nor waited out.
inline constexpr HRESULT kInvalidStateResult = static_cast<HRESULT>(0x8007139F);

}  // namespace webview::detail
