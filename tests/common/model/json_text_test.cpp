// The one JSON writer: every JSON text the library writes (request texts that a
// signature server rebuilds, stored records, log lines) comes from it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/model/json_text.h"

namespace tavorn {
namespace {

struct StringCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(JsonWriter, StringEscapesAndInvalidUtf8) {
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
        {"sequence cut by an ASCII byte", "\xe4\xb8z", R"("\ufffd\ufffdz")"},
        {"overlong encoding", "\xc0\xaf", R"("\ufffd\ufffd")"},
        {"overlong three-byte form", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
        {"surrogate code point", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"bytes that never begin a sequence", "\xf8\xfe\xff", R"("\ufffd\ufffd\ufffd")"},
        {"invalid lead byte then valid", "\xff\xc3\xa9", "\"\\ufffd\xc3\xa9\""},
        {"empty", "", R"("")"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.in);
        EXPECT_EQ(out, c.out) << c.name;
        // JSON values holding the same text are written alike, and never throw.
        auto value = JsonText(nlohmann::json(c.in));
        ASSERT_TRUE(value.ok()) << c.name;
        EXPECT_EQ(*value, c.out) << c.name;
        EXPECT_EQ(ToJsonText(c.in), c.out) << c.name;
    }
}

TEST(JsonWriter, Numbers) {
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

TEST(JsonWriter, JsonValuesInTheOrderTheyHold) {
    nlohmann::json sorted = nlohmann::json::parse(R"({"url":"a<b","method":"GET","body":"","n":1e-7})");
    EXPECT_EQ(*JsonText(sorted), R"({"body":"","method":"GET","n":1e-7,"url":"a\u003cb"})");

    nlohmann::ordered_json ordered;
    ordered["zeta"] = 1;
    ordered["alpha"] = nlohmann::ordered_json::array({true, nullptr, 18446744073709551615ull, -9223372036854775807ll - 1});
    EXPECT_EQ(*JsonText(ordered), R"({"zeta":1,"alpha":[true,null,18446744073709551615,-9223372036854775808]})");

    // Only a number that is not finite fails, wherever it sits.
    nlohmann::json deep = {{"a", "ok"}, {"b", {1, std::numeric_limits<double>::infinity()}}};
    EXPECT_FALSE(JsonText(deep).ok());
    EXPECT_FALSE(JsonText(nlohmann::ordered_json(std::nan(""))).ok());
}

struct Sample {
    std::string name;
    int count = 0;
};
template <class Json>
void to_json(Json& j, const Sample& s) {
    j = Json::object();
    j["name"] = s.name;
    j["count"] = s.count;
}

struct SortedOnly {
    int b = 1;
    int a = 2;
};
void to_json(nlohmann::json& j, const SortedOnly& s) { j = {{"b", s.b}, {"a", s.a}}; }

TEST(ToJsonText, RecordsInFieldOrderThroughTheWriter) {
    EXPECT_EQ(ToJsonText(Sample{"a\"b", 3}), R"({"name":"a\"b","count":3})");
    EXPECT_EQ(ToJsonText(Sample{"<x>\u2028", 1}), R"({"name":"\u003cx\u003e\u2028","count":1})");
    EXPECT_EQ(ToJsonText(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_EQ(ToJsonText(std::map<std::string, bool>{{"k", true}, {"a", false}}), R"({"a":false,"k":true})");
    EXPECT_EQ(ToJsonText(18446744073709551615ull), "18446744073709551615");
    // A type that converts only to the sorted kind is still written.
    EXPECT_EQ(ToJsonText(SortedOnly{}), R"({"a":2,"b":1})");
}

TEST(ToJsonText, InvalidUtf8IsReplacedAndNonFiniteGivesTheErrorText) {
    // The writer never fails on text: a token taken from an address may hold any bytes.
    EXPECT_EQ(ToJsonText(Sample{"\xff\xfe broken", 1}), R"({"name":"\ufffd\ufffd broken","count":1})");
    const std::string error = ToJsonText(std::vector<double>{1.0, std::nan("")});
    EXPECT_EQ(error, NonFiniteNumberFailure().Text());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tavorn
