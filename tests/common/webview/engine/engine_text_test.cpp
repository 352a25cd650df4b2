#include <gtest/gtest.h>

#include <objbase.h>

#include <cwchar>

#include "sdk/common/webview/engine_text.h"

namespace webview::detail {
namespace {

TEST(EngineText, ConvertsBothWaysAndRefusesInvalidInput) {
    EXPECT_EQ(widen_string("h\xC3\xA9llo \xF0\x9F\x98\x80"), L"h\u00e9llo \U0001F600");
    EXPECT_EQ(narrow_string(L"h\u00e9llo \U0001F600"), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    EXPECT_EQ(widen_string(""), L"");
    EXPECT_EQ(narrow_string(L""), "");
    // Strict: a broken sequence gives nothing rather than a replacement character.
    EXPECT_EQ(widen_string("ok\xC3"), L"");
    EXPECT_EQ(widen_string("\xFF\xFE"), L"");
    EXPECT_EQ(narrow_string(std::wstring(L"ok") + static_cast<wchar_t>(0xD800)), "");
    // Embedded NULs are kept.
    EXPECT_EQ(widen_string(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

LPWSTR ComCopy(const wchar_t* text) {
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    memcpy(copy, text, bytes);
    return copy;
}

TEST(EngineText, TakesRuntimeTextsOnlyOnSuccess) {
    EXPECT_EQ(take_com_string(ComCopy(L"abc"), S_OK), "abc");
    EXPECT_EQ(take_com_string(nullptr, S_OK), "");
    LPWSTR kept = ComCopy(L"abc");
    EXPECT_EQ(take_com_string(kept, E_FAIL), "");  // a failed call's text is not the caller's to free
    CoTaskMemFree(kept);

    const wchar_t borrowed[] = L"{\"a\":1}";
    EXPECT_EQ(take_com_string_unowned(borrowed, S_OK), "{\"a\":1}");
    EXPECT_EQ(take_com_string_unowned(borrowed, E_FAIL), "");
    EXPECT_EQ(take_com_string_unowned(nullptr, S_OK), "");
    EXPECT_STREQ(borrowed, L"{\"a\":1}");
}

}  // namespace
}  // namespace webview::detail
