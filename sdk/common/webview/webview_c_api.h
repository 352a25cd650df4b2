#pragma once
// The engine's flat interface: opaque handles, NUL-terminated UTF-8 strings and
// plain function pointers. Everything runs on the engine's thread except
// webview_dispatch and webview_return.
#include <cstdint>

extern "C" {

typedef void* webview_t;

// Texts are NUL-padded to their field's size.
struct webview_version_t {
    unsigned int major;
    unsigned int minor;
    unsigned int patch;
};
struct webview_version_info_t {
    webview_version_t version;
    char version_number[32];
    char pre_release[48];
    char build_metadata[48];
};

webview_t webview_create(int debug, void* window, void* parent);
void webview_destroy(webview_t w);
int webview_run(webview_t w);
void webview_terminate(webview_t w);
void webview_dispatch(webview_t w, void (*fn)(webview_t w, void* arg), void* arg);
void* webview_get_window(webview_t w);
void* webview_get_native_handle(webview_t w, int kind);
void webview_set_title(webview_t w, const char* title);
void webview_set_size(webview_t w, int width, int height, int hint);
void webview_navigate(webview_t w, const char* url);
void webview_set_html(webview_t w, const char* html);
void webview_init(webview_t w, const char* script);
void webview_eval(webview_t w, const char* script);
void webview_bind(webview_t w, const char* bridge, const char* name,
                  void (*fn)(const char* id, const char* request, void* arg), void* arg);
void webview_unbind(webview_t w, const char* bridge, const char* name);
void webview_return(webview_t w, const char* id, int status, const char* result);
const webview_version_info_t* webview_version(void);
bool webview_can_go_back(webview_t w);
bool webview_can_go_forward(webview_t w);
void webview_navigate_back(webview_t w);
void webview_navigate_forward(webview_t w);
void webview_reload(webview_t w);
void webview_stop(webview_t w);
char* webview_get_title(webview_t w);
char* webview_get_url(webview_t w);
char* webview_get_user_agent(webview_t w);
void webview_set_user_agent(webview_t w, const char* user_agent);
void webview_show(webview_t w);
void webview_hide(webview_t w);
bool webview_is_showing(webview_t w);
void webview_clear_browsing_data(webview_t w);
void webview_clear_cookies(webview_t w);
void webview_capture_preview(webview_t w, const char* path, void (*cb)(bool success));
void webview_execute_script(webview_t w, const char* script,
                            void (*cb)(bool success, int hresult, const char* result_json));
void webview_set_navigation_starting_callback(webview_t w,
                                              void (*cb)(const char* uri, uint64_t navigation_id, bool redirected));
void webview_set_navigation_completed_callback(webview_t w, void (*cb)(uint64_t navigation_id, bool success));
void webview_set_new_window_requested_callback(webview_t w, void (*cb)(const char* uri));
void webview_set_default_background_color(webview_t w, int a, int r, int g, int b);

// Native handle kinds of webview_get_native_handle.
enum { WEBVIEW_NATIVE_HANDLE_KIND_UI_WINDOW = 0, WEBVIEW_NATIVE_HANDLE_KIND_UI_WIDGET = 1,
       WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER = 2 };

// Relay layer: the C interface with the binding's exported entry points as callbacks.
void relay_capture_preview(webview_t w, const char* path);
void relay_execute_script(webview_t w, const char* script);
void relay_set_navigation_starting_callback(webview_t w);
void relay_set_navigation_completed_callback(webview_t w);
void relay_set_new_window_requested_callback(webview_t w);
void relay_set_default_background_color(webview_t w, int a, int r, int g, int b);
void relay_dispatch(webview_t w, void* arg);
void relay_bind(webview_t w, const char* bridge, const char* name, void* arg);
void relay_unbind(webview_t w, const char* bridge, const char* name);

// The binding's entry points, exported by the DLL, which the trampolines call.
void _webviewDispatchCallback(void* arg);
void _webviewBindingCallback(void* w, char* id, char* request, void* arg);
void _webviewCapturePreviewCompletedCallback(uint8_t success);
void _webviewExecuteScriptCompletedCallback(uint8_t success, int32_t hresult, char* result_json);
void _webviewNavigationStartingCallback(char* uri, uint64_t navigation_id, uint8_t redirected);
void _webviewNavigationCompletedCallback(uint64_t navigation_id, uint8_t success);
void _webviewNewWindowRequestedCallback(char* uri);

}  // extern "C"
