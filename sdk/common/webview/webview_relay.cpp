#include "sdk/common/webview/webview_c_api.h"

#include "sdk/common/webview/win32_edge_engine.h"

#include <memory>
#include <string>

namespace {

// What a relayed binding call needs besides the call's texts.
struct relay_binding_context {
    webview_t w = nullptr;
    void* arg = nullptr;
};

void capture_preview_trampoline(bool success) { _webviewCapturePreviewCompletedCallback(success ? 1 : 0); }

void execute_script_trampoline(bool success, int hresult, const char* result_json) {
    _webviewExecuteScriptCompletedCallback(success ? 1 : 0, hresult, const_cast<char*>(result_json));
}

void navigation_starting_trampoline(const char* uri, uint64_t navigation_id, bool redirected) {
    _webviewNavigationStartingCallback(const_cast<char*>(uri), navigation_id, redirected ? 1 : 0);
}

void navigation_completed_trampoline(uint64_t navigation_id, bool success) {
    _webviewNavigationCompletedCallback(navigation_id, success ? 1 : 0);
}

void new_window_requested_trampoline(const char* uri) { _webviewNewWindowRequestedCallback(const_cast<char*>(uri)); }

void dispatch_trampoline(webview_t, void* arg) { _webviewDispatchCallback(arg); }

void binding_trampoline(const char* id, const char* request, void* arg) {
    const auto* context = static_cast<const relay_binding_context*>(arg);
    _webviewBindingCallback(context->w, const_cast<char*>(id), const_cast<char*>(request), context->arg);
}

}  // namespace

extern "C" {

void relay_capture_preview(webview_t w, const char* path) {
    webview_capture_preview(w, path, capture_preview_trampoline);
}

void relay_execute_script(webview_t w, const char* script) {
    webview_execute_script(w, script, execute_script_trampoline);
}

void relay_set_navigation_starting_callback(webview_t w) {
    webview_set_navigation_starting_callback(w, navigation_starting_trampoline);
}

void relay_set_navigation_completed_callback(webview_t w) {
    webview_set_navigation_completed_callback(w, navigation_completed_trampoline);
}

void relay_set_new_window_requested_callback(webview_t w) {
    webview_set_new_window_requested_callback(w, new_window_requested_trampoline);
}

void relay_set_default_background_color(webview_t w, int a, int r, int g, int b) {
    webview_set_default_background_color(w, a, r, g, b);
}

void relay_dispatch(webview_t w, void* arg) { webview_dispatch(w, dispatch_trampoline, arg); }

// The binding's function object owns the context, so it goes with the binding:
// when the binding is removed, when the engine is destroyed, or at once when the
// key was bound already and this binding is not stored.
void relay_bind(webview_t w, const char* bridge, const char* name, void* arg) {
    if (!w) return;
    try {
        auto context = std::make_shared<relay_binding_context>(relay_binding_context{w, arg});
        void* raw = context.get();
        static_cast<webview::detail::win32_edge_engine*>(w)->add_binding(
            bridge ? bridge : "", name ? name : "",
            [context](const std::string& id, const std::string& params, void* bound) {
                binding_trampoline(id.c_str(), params.c_str(), bound);
            },
            raw);
    } catch (...) {
    }
}

void relay_unbind(webview_t w, const char* bridge, const char* name) { webview_unbind(w, bridge, name); }

}  // extern "C"
