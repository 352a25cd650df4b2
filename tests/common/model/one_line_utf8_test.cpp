// Outside text made fit for one line of a message or a log: controls and broken bytes
// replaced, cut between characters.
#include <gtest/gtest.h>

#include <string>

#include "sdk/common/model/utf8.h"

namespace tavorn {
namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(OneLineUtf8, ReplacesControlsAndBrokenBytesAndCutsBetweenCharacters) {
    const struct {
        std::string in;
        std::size_t max;
        std::string want;
    } cases[] = {
        {"plain text", 256, "plain text"},
        {"forged\r\n[E] line", 256, "forged" + R + R + "[E] line"},
        {"\x1b[31mred\x07\ttab", 256, R + "[31mred" + R + R + "tab"},
        {std::string("nul\0del\x7f", 8), 256, "nul" + R + "del" + R},
        {"c1 \xC2\x85\xC2\x9B end", 256, "c1 " + R + R + " end"},  // NEL, CSI
        {"broken \xFF\xC0\xAF", 256, "broken " + R + R + R},
        {"\xC2\xA0\xE2\x9C\x93", 256, "\xC2\xA0\xE2\x9C\x93"},  // no-break space, check mark
        // The cut never splits a character, nor a replacement.
        {"ab\xE2\x9C\x93", 4, "ab"},
        {"ab\xE2\x9C\x93", 5, "ab\xE2\x9C\x93"},
        {"ab\n", 4, "ab"},
        {"ab\n", 5, "ab" + R},
        {"\xF0\x9F\x8E\xAE", 3, ""},
        {"anything", 0, ""},
        {"", 256, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OneLineUtf8(c.in, c.max), c.want) << "\"" << c.in << "\" within " << c.max;
    }
}

TEST(OneLineUtf8, ALongTextKeepsItsFirstBytes) {
    const std::string text = std::string(255, 'a') + "\xC3\xA9" + std::string(20000, 'b');
    const std::string cut = OneLineUtf8(text, 256);
    EXPECT_EQ(cut, std::string(255, 'a'));
    EXPECT_EQ(OneLineUtf8(text, 257), std::string(255, 'a') + "\xC3\xA9");
}

}  // namespace
}  // namespace tavorn
