// Query strings decoded as forms: escapes, plus signs, repeated names, bad pairs.
#include <gtest/gtest.h>

#include "sdk/account/requests/form_encoding.h"

namespace tavorn {
namespace {

TEST(ParseQuery, DecodesPairsAndSkipsMalformedOnes) {
    const struct {
        const char* query;
        UrlValues want;
    } cases[] = {
        {"", {}},
        {"a=1&b=2", {{"a", {"1"}}, {"b", {"2"}}}},
        {"a=1&a=2", {{"a", {"1", "2"}}}},
        {"a+b=c+d%20e", {{"a b", {"c d e"}}}},
        {"k=%41%62%2B", {{"k", {"Ab+"}}}},
        {"flag&x=", {{"flag", {""}}, {"x", {""}}}},
        {"bad=%4&ok=1", {{"ok", {"1"}}}},
        {"bad=%zz&ok=1", {{"ok", {"1"}}}},
        {"semi=1;2&ok=1", {{"ok", {"1"}}}},
        {"&&ok=1&", {{"ok", {"1"}}}},
        {"eq=a=b", {{"eq", {"a=b"}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseQuery(c.query), c.want) << c.query;
}

// A broken escape is kept as written and reported, so a caller can skip the pair
// or still read the rest.
TEST(PercentDecode, DecodesAndReportsBrokenEscapes) {
    const struct {
        const char* text;
        const char* decoded;
        bool wellFormed;
    } cases[] = {{"a+b%2Bc%25", "a b+c%", true}, {"acc%65ss", "access", true}, {"%zz%41", "%zzA", false},
                 {"end%4", "end%4", false}, {"%", "%", false}, {"", "", true}};
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(PercentDecode(c.text, out), c.wellFormed) << c.text;
        EXPECT_EQ(out, c.decoded) << c.text;
    }
}

TEST(ParseQuery, RoundTripsTheEncoder) {
    const UrlValues values = {{"name with space", {"v&=?#%+"}}, {"z", {"\xC3\xA9"}}};
    EXPECT_EQ(ParseQuery(EncodeForm(values)), values);
}

}  // namespace
}  // namespace tavorn
