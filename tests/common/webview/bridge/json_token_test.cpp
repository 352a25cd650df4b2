#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/json_token.h"

namespace webview::detail {
namespace {

const std::string kMessage = R"({"id":12,"method":"a.b","params":[1,"x"]})";

struct FindCase {
    const char* what;
    std::string text;
    std::optional<std::string> key;  // nullopt: index mode
    int index;
    std::optional<std::string> token;
};

TEST(JsonFindToken, FindsMembersAndElements) {
    const FindCase cases[] = {
        {"params as raw array", kMessage, "params", 0, R"([1,"x"])"},
        {"number as written", kMessage, "id", 0, "12"},
        {"string with its quotes", kMessage, "method", 0, R"("a.b")"},
        {"missing member", kMessage, "other", 0, std::nullopt},
        {"nested key does not match", R"({"outer":{"id":1}})", "id", 0, std::nullopt},
        {"nested key skipped, top key found", R"({"outer":{"id":1},"id":2})", "id", 0, "2"},
        {"a value equal to the key is no key", R"({"a":"id","id":3})", "id", 0, "3"},
        {"key compared raw, escapes not decoded", R"({"i\u0064":1})", "id", 0, std::nullopt},
        {"raw escaped key matches", R"({"i\u0064":1})", R"(i\u0064)", 0, "1"},
        {"key is a prefix of the member", R"({"idx":1,"id":2})", "id", 0, "2"},
        {"object value whole", R"({"a":{"b":[1,{"c":2}]},"z":0})", "a", 0, R"({"b":[1,{"c":2}]})"},
        {"literal ended by the closing brace", R"({"a":true})", "a", 0, "true"},
        {"array index 0", R"([10, "x", {"a":[1,2]}, null])", std::nullopt, 0, "10"},
        {"array index 1", R"([10, "x", {"a":[1,2]}, null])", std::nullopt, 1, R"("x")"},
        {"array index 2", R"([10, "x", {"a":[1,2]}, null])", std::nullopt, 2, R"({"a":[1,2]})"},
        {"array index 3", R"([10, "x", {"a":[1,2]}, null])", std::nullopt, 3, "null"},
        {"array index past the end", R"([10, "x"])", std::nullopt, 2, std::nullopt},
        {"negative index", R"([10, "x"])", std::nullopt, -1, std::nullopt},
        {"object index counts keys", R"({"a":1,"b":-2.5e3})", std::nullopt, 0, R"("a")"},
        {"object index counts values", R"({"a":1,"b":-2.5e3})", std::nullopt, 3, "-2.5e3"},
        {"whitespace of every kind", "\t[ \n1 ,\r2 ]", std::nullopt, 1, "2"},
        {"literal never ended", "[1", std::nullopt, 0, std::nullopt},
        {"string never ended", R"(["ab)", std::nullopt, 0, std::nullopt},
        {"top-level scalar has no tokens", R"("id")", std::nullopt, 0, std::nullopt},
        {"empty text", "", std::nullopt, 0, std::nullopt},
        {"multi-byte characters pass", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\", 7]", std::nullopt, 1, "7"},
        {"every escape passes", R"(["\"\/\\\b\f\n\r\t\u0041", 7])", std::nullopt, 1, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto key = c.key ? std::optional<std::string_view>(*c.key) : std::nullopt;
        const auto token = json_find_token(c.text, key, c.index);
        ASSERT_EQ(token.has_value(), c.token.has_value());
        if (token) {
            EXPECT_EQ(*token, *c.token);
        }
    }
}

// Each text breaks the scan before the wanted element, so nothing is found.
TEST(JsonFindToken, FailingBytesEndTheScan) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"stray byte between tokens", "[x, 7]"},
        {"single quote between tokens", "['a', 7]"},
        {"control byte in a string", std::string("[\"a\x01\", 7]")},
        {"line feed in a string", "[\"a\nb\", 7]"},
        {"DEL in a string", "[\"a\x7F\", 7]"},
        {"lone continuation byte", "[\"\x80\", 7]"},
        {"lone continuation byte 0xBF", "[\"\xBF\", 7]"},
        {"two-byte lead without continuation", "[\"\xC3z\", 7]"},
        {"three-byte lead cut short", "[\"\xE2\x82z\", 7]"},
        {"four-byte lead cut short", "[\"\xF0\x9F\x98z\", 7]"},
        {"unknown escape", R"(["\q", 7])"},
        {"control byte in a literal", std::string("[tr\x01ue, 7]")},
        {"quote in a literal", R"([1"2, 7])"},
        {"backslash in a literal", R"([1\2, 7])"},
        {"high byte in a literal", "[1\xC3\xA9, 7]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(json_find_token(c.text, std::nullopt, 1).has_value());
    }
}

TEST(JsonParse, UnescapesStringsAndGivesOtherTokensRaw) {
    struct Case {
        const char* what;
        std::string text;
        std::string key;
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {"method without quotes", kMessage, "method", 0, "a.b"},
        {"params raw", kMessage, "params", 0, R"([1,"x"])"},
        {"id digits", kMessage, "id", 0, "12"},
        {"empty key: index mode", R"(["p","q"])", "", 1, "q"},
        {"escapes decoded", R"({"m":"a\"b\\c\/d\n"})", "m", 0, "a\"b\\c/d\n"},
        {"unicode escape gives nothing", R"({"method":"a\u002eb"})", "method", 0, ""},
        {"empty string", R"({"m":""})", "m", 0, ""},
        {"missing member", kMessage, "nope", 0, ""},
        {"invalid text", "{\"m\":\"a\x01\"}", "m", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(json_parse(c.text, c.key, c.index), c.expected);
    }
}

TEST(JsonUnescape, DecodesTheShortEscapesOnly) {
    struct Case {
        std::string token;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {R"("a\"b")", "a\"b"},
        {R"("\/\\\b\f\n\r\t")", "/\\\b\f\n\r\t"},
        {"\"\xC3\xA9\"", "\xC3\xA9"},
        {R"("\u0041")", std::nullopt},
        {R"("\x")", std::nullopt},
        {R"("a\")", std::nullopt},
        {R"(abc)", std::nullopt},
        {R"("abc)", std::nullopt},
        {R"(")", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(json_unescape(c.token), c.text);
    }
}

TEST(JsonEscape, EscapesQuotesBackslashesAndControlBytes) {
    struct Case {
        std::string text;
        bool quotes;
        std::string expected;
    };
    const Case cases[] = {
        {"a\"b\n", true, R"("a\"b\n")"},
        {"a\"b\n", false, R"(a\"b\n)"},
        {"", true, R"("")"},
        {"\\", true, R"("\\")"},
        {"\b\t\n\f\r", false, R"(\b\t\n\f\r)"},
        {std::string("\x00\x01\x1f\x0b", 4), false, R"(\u0000\u0001\u001f\u000b)"},
        {"/\x7F\xC3\xA9'", false, "/\x7F\xC3\xA9'"},
        // What could end a script element or a script line stays escaped.
        {"</script>&", false, R"(\u003c/script\u003e\u0026)"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9", false, R"(a\u2028b\u2029)"},
        // Bytes that are not UTF-8 never reach a script raw.
        {"\xFF" "a\xC3", true, R"("\ufffda\ufffd")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(json_escape(c.text, c.quotes), c.expected);
    }
}

// What json_escape writes must read back as the same text in any JSON reader.
TEST(JsonEscape, EveryAsciiByteReadsBack) {
    std::string all;
    for (int c = 0; c < 0x80; ++c) all.push_back(static_cast<char>(c));
    const std::string escaped = json_escape(all, true);
    EXPECT_EQ(nlohmann::json::parse(escaped).get<std::string>(), all);
    // The reader rejects a raw DEL, which the writer copies.
    const std::string no_del = json_escape(all.substr(0, 0x7F), true);
    EXPECT_EQ(json_find_token("[" + no_del + "]", std::nullopt, 0), no_del);
}

}  // namespace
}  // namespace webview::detail
