#include "sdk/window/locale_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "sdk/window/locale_buffer.h"

namespace tavorn {
namespace {

TEST(LocaleBufferText, ReadsUpToTheFirstZeroOrTheWholeBuffer) {
    struct Case {
        const char* name;
        int returned;
        std::wstring units;  // what the query left in the buffer, padded with zeros
        std::string expected;
    } cases[] = {
        {"plain name", 6, L"en-US", "en-US"},
        {"returned 0 although written", 0, L"en-US", ""},
        {"stops at the first zero", 3, std::wstring(L"de\0XY", 5), "de"},
        {"full buffer without a zero", 30, std::wstring(30, L'a'), std::string(30, 'a')},
        {"surrogate pair is one character", 3, L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", 3, L"a\xD800" L"b", "a\xEF\xBF\xBD" "b"},
        {"lone low surrogate", 2, L"\xDC00", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[kLocaleBufferUnits] = {};
        c.units.copy(buffer, std::min<std::size_t>(c.units.size(), kLocaleBufferUnits));
        EXPECT_EQ(LocaleBufferText(c.returned, buffer, kLocaleBufferUnits), c.expected) << c.name;
    }
}

// The prefix's user has a locale and a nation: both queries answer with real
// texts, and the region code is the two upper-case letters callers expect.
TEST(LocaleQueries, AnswerWithTheUsersLocaleAndRegion) {
    std::string region = queryLocaleNameA();
    ASSERT_EQ(region.size(), 2u) << region;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(region[0])) &&
                std::isupper(static_cast<unsigned char>(region[1])))
        << region;

    std::string locale = queryLocaleNameB();
    ASSERT_FALSE(locale.empty());
    EXPECT_LE(locale.size(), 30u);
    EXPECT_EQ(locale.find('\0'), std::string::npos);
}

// Request workers and the login page's builder ask at the same moment; the
// first-use look-up must hand every thread the same answers.
TEST(LocaleQueries, ConcurrentFirstCallsAgree) {
    constexpr int kThreads = 8;
    std::vector<std::string> regions(kThreads), locales(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            locales[i] = queryLocaleNameB();
            regions[i] = queryLocaleNameA();
        });
    for (auto& t : threads) t.join();
    for (int i = 1; i < kThreads; ++i) {
        EXPECT_EQ(regions[i], regions[0]);
        EXPECT_EQ(locales[i], locales[0]);
    }
    EXPECT_FALSE(regions[0].empty());
    EXPECT_FALSE(locales[0].empty());
}

}  // namespace
}  // namespace tavorn
