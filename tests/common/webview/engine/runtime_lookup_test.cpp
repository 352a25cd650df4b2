#include <gtest/gtest.h>

#include "sdk/common/webview/runtime_lookup.h"

namespace webview::detail {
namespace {

struct VersionCase {
    const wchar_t* text;
    runtime_version expected;
};

TEST(ParseVersion, ReadsFourDecimalComponentsAndZeroesTheRest) {
    const VersionCase cases[] = {
        {L"120.0.1150.0", {120, 0, 1150, 0}},
        {L"1.2.3.4.5", {1, 2, 3, 4}},          // a fifth component is ignored
        {L"1.2", {1, 2, 0, 0}},                // missing components are 0
        {L"", {0, 0, 0, 0}},
        {L"a.b.1150.x", {0, 0, 1150, 0}},      // parts without a number are 0
        {L"1..1150", {1, 0, 1150, 0}},         // an empty part is 0
        {L"-5.3.-1150.2", {0, 3, 0, 2}},       // negatives are 0
        {L"99999999999.1.1150.1", {0, 1, 1150, 1}},  // out of range is 0
        {L"12abc.7x.1150rc.0", {12, 7, 1150, 0}},     // the leading digits count
        {L" 7.1.1150.0", {7, 1, 1150, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_version(c.text), c.expected) << "version text: " << std::string(c.text, c.text + wcslen(c.text));
    }
}

struct ValueCase {
    const wchar_t* value;
    bool found;
    const wchar_t* dll_path;
    const wchar_t* version;
};

TEST(RuntimeFromValue, AcceptsBuild1150AndLaterAndBuildsTheLibraryPath) {
    const ValueCase cases[] = {
        {L"C:\\rt\\120.0.1150.0", true, L"C:\\rt\\120.0.1150.0\\EBWebView\\x64\\EmbeddedBrowserWebView.dll",
         L"120.0.1150.0"},
        {L"C:\\rt\\120.0.1149.99", false, L"", L""},
        {L"C:\\rt\\1.0.9999.0", true, L"C:\\rt\\1.0.9999.0\\EBWebView\\x64\\EmbeddedBrowserWebView.dll",
         L"1.0.9999.0"},
        // A trailing slash gets no second separator; the version is still the last segment.
        {L"C:\\rt\\120.0.1150.0/", true, L"C:\\rt\\120.0.1150.0/EBWebView\\x64\\EmbeddedBrowserWebView.dll",
         L"120.0.1150.0/"},
        // A trailing backslash leaves an empty last segment: version 0.0.0.0.
        {L"C:\\rt\\120.0.1150.0\\", false, L"", L""},
        // No backslash at all: version 0.0.0.0.
        {L"120.0.1150.0", false, L"", L""},
        {L"", false, L"", L""},
        {L"C:\\rt\\junk", false, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + wcslen(c.value)));
        const runtime_location location = runtime_from_value(c.value);
        EXPECT_EQ(location.found, c.found);
        EXPECT_EQ(location.dll_path, c.dll_path);
        EXPECT_EQ(location.version, c.version);
        EXPECT_EQ(location.runtime_kind, 0);
    }
}

}  // namespace
}  // namespace webview::detail
