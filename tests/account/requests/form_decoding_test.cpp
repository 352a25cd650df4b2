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

TEST(ParseQuery, RoundTripsTheEncoder) {
    const UrlValues values = {{"name with space", {"v&=?#%+"}}, {"z", {"\xC3\xA9"}}};
    EXPECT_EQ(ParseQuery(EncodeForm(values)), values);
}

}  // namespace
}  // namespace tavorn
