#include "sdk/common/webview/dark_mode.h"

#include "sdk/common/model/module_function.h"
#include "sdk/common/webview/runtime_lookup.h"
#include "sdk/common/webview/webview_texts.h"

#include <cstring>

namespace webview::detail {
namespace {

using set_attribute_fn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Older systems know the dark title bar under the earlier attribute number.
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kDarkModeAttributeBefore20H1 = 19;

// dwmapi is loaded once for the process and never freed: the process's end
// releases it, and nothing of this library may run when it is unloaded.
constinit tavorn::SystemLibrary g_dwmapi{texts::kDwmapi};
constinit tavorn::SystemFunction<set_attribute_fn> g_set_window_attribute{g_dwmapi, texts::kDwmSetWindowAttribute};

}  // namespace

bool is_dark_mode() {
    reg_key key(HKEY_CURRENT_USER, texts::kPersonalizeKey, KEY_READ);
    const std::string data = key.query_bytes(texts::kLightThemeValue);
    if (data.size() < sizeof(DWORD)) return false;
    DWORD light = 1;
    std::memcpy(&light, data.data(), sizeof light);
    return light == 0;
}

void apply_dark_mode(HWND window) {
    const BOOL dark = is_dark_mode() ? TRUE : FALSE;
    const auto set_attribute = g_set_window_attribute.Get();
    if (!set_attribute) return;
    if (set_attribute(window, kDarkModeAttribute, &dark, sizeof dark) != S_OK)
        set_attribute(window, kDarkModeAttributeBefore20H1, &dark, sizeof dark);
}

}  // namespace webview::detail
