// The user's app mode as the registry records it.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <vector>

#include "sdk/common/webview/dark_mode.h"
#include "sdk/common/webview/webview_texts.h"

namespace tavorn::testing {
namespace {

using webview::detail::texts::kLightThemeValue;
using webview::detail::texts::kPersonalizeKey;

// Writes the value for one case and puts back what was there.
class LightThemeValue {
public:
    LightThemeValue() {
        RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalizeKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                        nullptr);
        DWORD size = 0;
        if (RegQueryValueExW(key_, kLightThemeValue, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
            saved_.emplace(size);
            RegQueryValueExW(key_, kLightThemeValue, nullptr, &type_, saved_->data(), &size);
        }
    }
    ~LightThemeValue() {
        if (saved_)
            RegSetValueExW(key_, kLightThemeValue, 0, type_, saved_->data(), static_cast<DWORD>(saved_->size()));
        else
            RegDeleteValueW(key_, kLightThemeValue);
        RegCloseKey(key_);
    }
    void Set(DWORD type, std::vector<BYTE> data) {
        RegSetValueExW(key_, kLightThemeValue, 0, type, data.data(), static_cast<DWORD>(data.size()));
    }
    void Remove() { RegDeleteValueW(key_, kLightThemeValue); }

private:
    HKEY key_ = nullptr;
    DWORD type_ = 0;
    std::optional<std::vector<BYTE>> saved_;
};

TEST(DarkMode, OnlyAFirstWordOfZeroMeansDark) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        bool dark;
    };
    const Case cases[] = {
        {"light", REG_DWORD, {1, 0, 0, 0}, false},
        {"dark", REG_DWORD, {0, 0, 0, 0}, true},
        {"too short to hold a word", REG_BINARY, {0, 0}, false},
        {"longer value, first word zero", REG_BINARY, {0, 0, 0, 0, 1, 0, 0, 0}, true},
        {"other value", REG_DWORD, {2, 0, 0, 0}, false},
    };
    LightThemeValue value;
    for (const Case& c : cases) {
        value.Set(c.type, c.data);
        EXPECT_EQ(webview::detail::is_dark_mode(), c.dark) << c.name;
    }
    value.Remove();
    EXPECT_FALSE(webview::detail::is_dark_mode()) << "no value";
}

}  // namespace
}  // namespace tavorn::testing
