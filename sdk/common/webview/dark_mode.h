#pragma once
// The title bar follows the user's light or dark app mode.
#include <windows.h>

namespace webview::detail {

// True when the user chose dark mode for apps.
bool is_dark_mode();
// Sets the window's title bar to the current mode; nothing on systems without it.
void apply_dark_mode(HWND window);

}  // namespace webview::detail
