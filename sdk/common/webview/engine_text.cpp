#include "sdk/common/webview/engine_text.h"

#include "sdk/common/model/win_handle.h"

#include <objbase.h>

namespace webview::detail {

std::wstring widen_string(const std::string& input) {
    if (input.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, input.data(),
                                         static_cast<int>(input.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<size_t>(size), L'\0');
    const int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, input.data(),
                                            static_cast<int>(input.size()), out.data(), size);
    if (written <= 0) return {};
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string narrow_string(const std::wstring& input) {
    if (input.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, input.data(),
                                         static_cast<int>(input.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, input.data(),
                                            static_cast<int>(input.size()), out.data(), size, nullptr, nullptr);
    if (written <= 0) return {};
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string take_com_string(LPWSTR text, HRESULT hr) {
    if (FAILED(hr)) return {};
    const tavorn::CoTaskText owned(text);
    return owned ? narrow_string(owned.get()) : std::string();
}

std::string take_com_string_unowned(LPCWSTR text, HRESULT hr) {
    if (FAILED(hr) || text == nullptr) return {};
    return narrow_string(text);
}

}  // namespace webview::detail
