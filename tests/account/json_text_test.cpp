// The parameters' JSON text, byte for byte: the device service rebuilds it to check
// the signature, so any drift here breaks every signed request.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sdk/account/json_text.h"

namespace tavorn {
namespace {

struct StringCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(JsonTextTest, StringEscapes) {
    const StringCase cases[] = {
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"short escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"other control bytes", std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"backspace and unit separator", "\x08\x1f", R"("\b\u001f")"},
        {"html characters", "<&>", R"("\u003c\u0026\u003e")"},
        {"line and paragraph separators", "\u2028x\u2029", R"("\u2028x\u2029")"},
        {"delete stays", "\x7f", "\"\x7f\""},
        {"slash stays", "a/b", R"("a/b")"},
        {"valid multibyte stays", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\""},
        {"stray continuation byte", "a\x80z", R"("a\ufffdz")"},
        {"truncated sequence, one escape per byte", "\xe4\xb8", R"("\ufffd\ufffd")"},
        {"overlong encoding", "\xc0\xaf", R"("\ufffd\ufffd")"},
        {"surrogate code point", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"invalid lead byte then valid", "\xff\xc3\xa9", "\"\\ufffd\xc3\xa9\""},
        {"empty", "", R"("")"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.in);
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(JsonTextTest, Numbers) {
    const struct {
        double in;
        const char* out;
    } doubles[] = {
        {1e-7, "1e-7"},
        {1e-6, "0.000001"},
        {1.234e-6, "0.000001234"},
        {0.1, "0.1"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {100, "100"},
        {123456789.125, "123456789.125"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {-2.5e-8, "-2.5e-8"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.0, "0"},
    };
    for (const auto& c : doubles) EXPECT_EQ(JsonNumberText(c.in).value_or("<none>"), c.out) << c.out;

    // A 32-bit number is written with its own shortest digits.
    EXPECT_EQ(JsonNumberText(0.1f).value_or(""), "0.1");
    EXPECT_EQ(JsonNumberText(1e-7f).value_or(""), "1e-7");
    EXPECT_EQ(JsonNumberText(16777216.0f).value_or(""), "16777216");

    EXPECT_FALSE(JsonNumberText(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(JsonNumberText(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(JsonNumberText(std::nan("")));
    EXPECT_FALSE(JsonNumberText(std::numeric_limits<float>::quiet_NaN()));
}

TEST(JsonTextTest, ParamsSortedRecordsInFieldOrder) {
    Params p;
    p["b"] = 1;
    p["a"] = "<&>";
    p["data"] = ParamRecord{{"zeta", "1"}, {"alpha", true}, {"mid", nullptr}};
    p["list"] = std::vector<std::string>{"x", "y"};
    p["mixed"] = ParamList{1, "t", false, nullptr, 0.5};
    p["B"] = static_cast<long long>(INT64_MIN);
    auto text = JsonText(p);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text,
              R"({"B":-9223372036854775808,"a":"\u003c\u0026\u003e","b":1,)"
              R"("data":{"zeta":"1","alpha":true,"mid":null},"list":["x","y"],"mixed":[1,"t",false,null,0.5]})");

    // Keys sort by bytes: upper case before lower case, and bytes above 0x7f last.
    Params keys{{"\xc3\xa9", 1}, {"z", 2}, {"Z", 3}, {"_", 4}};
    EXPECT_EQ(*JsonText(keys), "{\"Z\":3,\"_\":4,\"z\":2,\"\xc3\xa9\":1}");

    EXPECT_EQ(*JsonText(Params{}), "{}");
    EXPECT_EQ(*JsonText(ParamValue(ParamList{})), "[]");
    EXPECT_EQ(*JsonText(ParamValue(std::vector<std::string>{})), "[]");
}

TEST(JsonTextTest, NonFiniteNumberFailsTheWholeText) {
    Params p{{"a", "ok"}, {"deep", ParamRecord{{"x", ParamList{1, std::numeric_limits<double>::infinity()}}}}};
    EXPECT_FALSE(JsonText(p).ok());
    EXPECT_FALSE(JsonText(ParamValue(std::nanf(""))).ok());
}

TEST(JsonTextTest, JsonValues) {
    nlohmann::json sorted = nlohmann::json::parse(R"({"url":"a<b","method":"GET","body":"","n":1e-7})");
    EXPECT_EQ(*JsonText(sorted), R"({"body":"","method":"GET","n":1e-7,"url":"a\u003cb"})");

    nlohmann::ordered_json ordered;
    ordered["zeta"] = 1;
    ordered["alpha"] = nlohmann::ordered_json::array({true, nullptr, 18446744073709551615ull});
    EXPECT_EQ(*JsonText(ordered), R"({"zeta":1,"alpha":[true,null,18446744073709551615]})");

    // An ordered JSON object becomes a record parameter and keeps its order.
    Params p{{"data", ParamFromJson(ordered)}, {"app_id", 5}};
    EXPECT_EQ(*JsonText(p), R"({"app_id":5,"data":{"zeta":1,"alpha":[true,null,18446744073709552000]}})");
}

}  // namespace
}  // namespace tavorn
