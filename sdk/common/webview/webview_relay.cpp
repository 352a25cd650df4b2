#include "sdk/common/webview/webview_c_api.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

void relay_capture_preview(webview_t w, const char* path) {  }
void relay_execute_script(webview_t w, const char* script) {  }
void relay_set_navigation_starting_callback(webview_t w) {  }
void relay_set_navigation_completed_callback(webview_t w) {  }
void relay_set_new_window_requested_callback(webview_t w) {  }
void relay_set_default_background_color(webview_t w, int a, int r, int g, int b) {  }
void relay_dispatch(webview_t w, void* arg) {  }
void relay_bind(webview_t w, const char* bridge, const char* name, void* arg) {  }
void relay_unbind(webview_t w, const char* bridge, const char* name) {  }

}  // extern "C"
