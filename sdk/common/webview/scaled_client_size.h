#pragma once
// The size arithmetic of set_size, apart so that it can be checked at any DPI.
#include "sdk/common/webview/window_dpi.h"

#include <windows.h>

namespace webview::detail {

// The outer size `window` needs for a client area of width × height given in
// 96-DPI units, at `dpi`.
window_size window_size_for_scaled_client(HWND window, int width, int height, int dpi);

}  // namespace webview::detail
