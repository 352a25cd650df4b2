#include "sdk/common/webview/runtime_lookup.h"

#include "sdk/common/webview/webview_texts.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <vector>

namespace webview::detail {

reg_key::reg_key(HKEY root, const wchar_t* path, REGSAM access) {
    if (RegOpenKeyExW(root, path, 0, access, key_.put()) != ERROR_SUCCESS) key_.release();
}

std::string reg_key::query_bytes(const wchar_t* name) const {
    if (!key_) return {};
    DWORD size = 0;
    const LSTATUS status = RegQueryValueExW(key_.get(), name, nullptr, nullptr, nullptr, &size);
    if ((status != ERROR_SUCCESS && status != ERROR_MORE_DATA) || size == 0) return {};
    std::string data(size, '\0');
    if (RegQueryValueExW(key_.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return {};
    data.resize(size);
    return data;
}

std::wstring reg_key::query_string(const wchar_t* name) const {
    const std::string bytes = query_bytes(name);
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

runtime_version parse_version(const std::wstring& text) {
    runtime_version version{0, 0, 0, 0};
    size_t start = 0;
    for (size_t i = 0; i < version.size() && start <= text.size(); ++i) {
        size_t dot = text.find(L'.', start);
        const std::wstring part = text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        wchar_t* end = nullptr;
        errno = 0;
        const long value = std::wcstol(part.c_str(), &end, 10);
        if (end != part.c_str() && errno != ERANGE && value > 0) version[i] = static_cast<uint32_t>(value);
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    return version;
}

runtime_location runtime_from_value(const std::wstring& value) {
    const size_t slash = value.rfind(L'\\');
    const std::wstring version_text = slash == std::wstring::npos ? std::wstring() : value.substr(slash + 1);
    if (parse_version(version_text)[2] < texts::kMinimumRuntimeBuild) return {};
    runtime_location location;
    location.found = true;
    location.dll_path = value;
    if (value.empty() || (value.back() != L'\\' && value.back() != L'/')) location.dll_path += L'\\';
    location.dll_path += texts::kRuntimeFolder;
    location.dll_path += texts::kRuntimeArch;
    location.dll_path += texts::kRuntimeDll;
    location.version = version_text;
    location.runtime_kind = 0;
    return location;
}

namespace {

runtime_location lookup_in(HKEY root) {
    const std::wstring path = std::wstring(texts::kClientStateKey) + texts::kRuntimeId;
    reg_key key(root, path.c_str(), KEY_READ | KEY_WOW64_32KEY);
    if (!key.is_open()) return {};
    return runtime_from_value(key.query_string(texts::kRuntimeValue));
}

}  // namespace

runtime_location find_runtime() {
    runtime_location location = lookup_in(HKEY_LOCAL_MACHINE);
    if (!location.found) location = lookup_in(HKEY_CURRENT_USER);
    return location;
}

}  // namespace webview::detail
