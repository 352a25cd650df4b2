#include "sdk/common/webview/scaled_client_size.h"

#include <cstdint>

namespace webview::detail {

namespace {

// Multiplication first, in a width that cannot overflow for any int size.
int scale(int value, int dpi) {
    return static_cast<int>(static_cast<int64_t>(value) * dpi / 96);
}

}  // namespace

window_size window_size_for_scaled_client(HWND window, int width, int height, int dpi) {
    return window_size_for_client(window, scale(width, dpi), scale(height, dpi), dpi);
}

}  // namespace webview::detail
