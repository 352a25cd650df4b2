#pragma once
// Finding the browser runtime through the updater's registry record, for
// machines where no loader library sits beside the host.
#include <windows.h>

#include "sdk/common/model/win_handle.h"

#include <array>
#include <cstdint>
#include <string>

namespace webview::detail {

// One opened key, closed when it goes.
class reg_key {
public:
    reg_key(HKEY root, const wchar_t* path, REGSAM access);
    virtual ~reg_key() = default;
    reg_key(const reg_key&) = delete;
    reg_key& operator=(const reg_key&) = delete;

    bool is_open() const { return static_cast<bool>(key_); }
    // The value's text with trailing NULs dropped; empty when it can't be read.
    std::wstring query_string(const wchar_t* name) const;
    // The value's raw bytes; empty when it can't be read.
    std::string query_bytes(const wchar_t* name) const;

private:
    tavorn::RegistryKey key_;
};

// major, minor, build, patch.
using runtime_version = std::array<uint32_t, 4>;

// Dot-separated decimal components; unreadable, negative or out-of-range parts
// are 0, missing ones are 0, anything past the fourth is ignored.
runtime_version parse_version(const std::wstring& text);

struct runtime_location {
    bool found = false;
    std::wstring dll_path;
    std::wstring version;
    int32_t runtime_kind = 0;
};

// What a registry value (the runtime's install folder, ending in its version)
// says: found only for a build of at least the minimum.
runtime_location runtime_from_value(const std::wstring& value);

// The machine-wide record first, then the user's.
runtime_location find_runtime();

}  // namespace webview::detail
