#include "sdk/common/webview/webview_c_api.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

webview_t webview_create(int debug, void* window, void* parent) { return nullptr; }
void webview_destroy(webview_t w) {  }
int webview_run(webview_t w) { return 0; }
void webview_terminate(webview_t w) {  }
void webview_dispatch(webview_t w, void (*fn)(webview_t w, void* arg), void* arg) {  }
void* webview_get_window(webview_t w) { return nullptr; }
void* webview_get_native_handle(webview_t w, int kind) { return nullptr; }
void webview_set_title(webview_t w, const char* title) {  }
void webview_set_size(webview_t w, int width, int height, int hint) {  }
void webview_navigate(webview_t w, const char* url) {  }
void webview_set_html(webview_t w, const char* html) {  }
void webview_init(webview_t w, const char* script) {  }
void webview_eval(webview_t w, const char* script) {  }
void webview_bind(webview_t w, const char* bridge, const char* name,
                  void (*fn)(const char* id, const char* request, void* arg), void* arg) {  }
void webview_unbind(webview_t w, const char* bridge, const char* name) {  }
void webview_return(webview_t w, const char* id, int status, const char* result) {  }
const webview_version_info_t* webview_version(void) { return nullptr; }
bool webview_can_go_back(webview_t w) { return false; }
bool webview_can_go_forward(webview_t w) { return false; }
void webview_navigate_back(webview_t w) {  }
void webview_navigate_forward(webview_t w) {  }
void webview_reload(webview_t w) {  }
void webview_stop(webview_t w) {  }
char* webview_get_title(webview_t w) { return nullptr; }
char* webview_get_url(webview_t w) { return nullptr; }
char* webview_get_user_agent(webview_t w) { return nullptr; }
void webview_set_user_agent(webview_t w, const char* user_agent) {  }
void webview_show(webview_t w) {  }
void webview_hide(webview_t w) {  }
bool webview_is_showing(webview_t w) { return false; }
void webview_clear_browsing_data(webview_t w) {  }
void webview_clear_cookies(webview_t w) {  }
void webview_capture_preview(webview_t w, const char* path, void (*cb)(bool success)) {  }
void webview_execute_script(webview_t w, const char* script,
                            void (*cb)(bool success, int hresult, const char* result_json)) {  }
void webview_set_navigation_starting_callback(webview_t w,
                                              void (*cb)(const char* uri, uint64_t navigation_id, bool redirected)) {  }
void webview_set_navigation_completed_callback(webview_t w, void (*cb)(uint64_t navigation_id, bool success)) {  }
void webview_set_new_window_requested_callback(webview_t w, void (*cb)(const char* uri)) {  }
void webview_set_default_background_color(webview_t w, int a, int r, int g, int b) {  }

}  // extern "C"
