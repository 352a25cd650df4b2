#pragma once
// DPI helpers of engine windows. Each reaches user32 by name so that older
// systems without the per-monitor functions still work.
#include <windows.h>

namespace webview::detail {

struct window_size {
    int width = 0;
    int height = 0;
};

// Lets the non-client area scale on a per-monitor (v1) aware window.
void enable_non_client_dpi_scaling(HWND window);
// The window's DPI; 96 when the system cannot tell.
int get_window_dpi(HWND window);
// The outer size a window of the current style needs for the given client size at dpi.
window_size window_size_for_client(HWND window, int client_width, int client_height, int dpi);

// Sets the process's DPI awareness once, the best the system offers.
void set_process_dpi_awareness();

}  // namespace webview::detail
