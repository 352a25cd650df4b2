// What the shell is given for a link: a web address whole, as the one document
// to open; anything else never reaches it.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "sdk/common/model/wide_text.h"
#include "sdk/window/open_in_browser.h"
#include "tests/support/log_capture.h"

namespace tavorn {
namespace {

struct ShellCall {
    std::wstring verb;
    std::wstring file;
    bool has_parameters = false;
    bool has_folder = false;
    INT show = 0;
};

std::vector<ShellCall> g_calls;
INT_PTR g_answer = 42;  // above 32: the shell started the request

HINSTANCE WINAPI RecordingShell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show) {
    g_calls.push_back({verb ? verb : L"", file ? file : L"", parameters != nullptr, folder != nullptr, show});
    return reinterpret_cast<HINSTANCE>(g_answer);
}

class OpenInBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::LogText();  // logging starts with the first read
        g_calls.clear();
        g_answer = 42;
        browser_detail::SetShellOpenForTests(&RecordingShell);
    }
    void TearDown() override { browser_detail::SetShellOpenForTests(nullptr); }

    static int BrowserErrors() { return testing::LogCount("[browser]"); }
};

TEST_F(OpenInBrowserTest, AWebAddressReachesTheShellWholeAsTheOneDocument) {
    const std::string addresses[] = {
        "https://example.test/terms?a=1&b=2&c=&d=%26%22%25&e=a%20b",
        "https://example.test/p?q=\"quoted\"&x='single'&caret=^^&cmd=a|b&paren=(1)&pct=%PATH%",
        "http://example.test/a b?c=d&&calc.exe",
        "HTTPS://EXAMPLE.TEST/Upper?Case=1",
        "https://example.test/\xE6\x97\xA5\xE6\x9C\xAC?q=\xC3\xA9",
    };
    for (const std::string& address : addresses) {
        g_calls.clear();
        OpenInBrowser(address);
        ASSERT_EQ(g_calls.size(), 1u) << address;
        EXPECT_EQ(g_calls[0].verb, L"open");
        EXPECT_EQ(g_calls[0].file, Widen(address)) << address;
        EXPECT_FALSE(g_calls[0].has_parameters) << "nothing of the address becomes an argument";
        EXPECT_FALSE(g_calls[0].has_folder);
        EXPECT_EQ(g_calls[0].show, SW_SHOWNORMAL);
    }
    EXPECT_EQ(BrowserErrors(), 0);
}

TEST_F(OpenInBrowserTest, OtherSchemesAreRefusedWithOneErrorLineEach) {
    const std::string refused[] = {
        "file:///C:/Windows/System32/calc.exe",
        "tavorn-launcher://run?exe=calc",
        "ms-settings:",
        "javascript:alert(1)",
        "httpx://example.test/",
        " https://example.test/",
        "example.test/no-scheme",
        "",
    };
    int expected_errors = BrowserErrors();
    for (const std::string& address : refused) {
        OpenInBrowser(address);
        EXPECT_TRUE(g_calls.empty()) << address;
        EXPECT_EQ(BrowserErrors(), ++expected_errors) << address;
    }
    EXPECT_EQ(testing::LogCount("calc"), 0) << "no address is logged: " << testing::LogText();
}

TEST_F(OpenInBrowserTest, AShellFailureIsOneErrorLineAndTheCallerGoesOn) {
    g_answer = SE_ERR_NOASSOC;
    OpenInBrowser("https://example.test/a?token=SECRET");
    OpenInBrowser("https://example.test/b");
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(BrowserErrors(), 2);
    EXPECT_EQ(testing::LogCount("example.test"), 0) << "no address is logged: " << testing::LogText();
}

}  // namespace
}  // namespace tavorn
