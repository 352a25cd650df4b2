#include "sdk/common/webview/dark_mode.h"

#include "sdk/common/webview/runtime_lookup.h"
#include "sdk/common/webview/webview_texts.h"

#include <cstring>

namespace webview::detail {
namespace {

using set_attribute_fn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Older systems know the dark title bar under the earlier attribute number.
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kDarkModeAttributeBefore20H1 = 19;

// Loaded once for the process and released at its exit.
class dwm_library {
public:
    dwm_library() : module_(LoadLibraryW(L"dwmapi.dll")) {
        if (module_)
            set_attribute = reinterpret_cast<set_attribute_fn>(
                reinterpret_cast<void*>(GetProcAddress(module_, "DwmSetWindowAttribute")));
    }
    ~dwm_library() {
        if (module_) FreeLibrary(module_);
    }
    dwm_library(const dwm_library&) = delete;
    dwm_library& operator=(const dwm_library&) = delete;

    set_attribute_fn set_attribute = nullptr;

private:
    HMODULE module_;
};

const dwm_library& dwm() {
    static const dwm_library library;
    return library;
}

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
    const auto set_attribute = dwm().set_attribute;
    if (!set_attribute) return;
    if (set_attribute(window, kDarkModeAttribute, &dark, sizeof dark) != S_OK)
        set_attribute(window, kDarkModeAttributeBefore20H1, &dark, sizeof dark);
}

}  // namespace webview::detail
