#include "sdk/common/webview/webview_c_api.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

void _webviewDispatchCallback(void* arg) {  }
void _webviewBindingCallback(void* w, char* id, char* request, void* arg) {  }
void _webviewCapturePreviewCompletedCallback(uint8_t success) {  }
void _webviewExecuteScriptCompletedCallback(uint8_t success, int32_t hresult, char* result_json) {  }
void _webviewNavigationStartingCallback(char* uri, uint64_t navigation_id, uint8_t redirected) {  }
void _webviewNavigationCompletedCallback(uint64_t navigation_id, uint8_t success) {  }
void _webviewNewWindowRequestedCallback(char* uri) {  }

}  // extern "C"
