#include "sdk/common/log/log_line.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>
#include <vector>

#include "tests/common/log/log_test_util.h"

namespace tavorn::log {
namespace {

using std::chrono::system_clock;

std::string ProductionLine(Level level, std::string_view message, std::string_view stack = {}) {
    LineFields fields;
    fields.level = level;
    fields.time = system_clock::now();
    fields.caller = "caller.cpp:7";
    fields.message = message;
    fields.stack = stack;
    std::string line;
    AppendLine(Preset::kProduction, fields, line);
    return line;
}

TEST(LogLineTest, MessageIsTagInBracketsThenText) { EXPECT_EQ(LineText("network", "abc"), "[network] abc"); }

TEST(LogLineTest, CallerIsShortFileNameAndLine) {
    EXPECT_EQ(ShortCaller("/work/main/sdk/login/login_controller.cpp", 42), "login_controller.cpp:42");
    EXPECT_EQ(ShortCaller("C:\\src\\sdk\\store\\kv.cpp", 3), "kv.cpp:3");
    EXPECT_EQ(ShortCaller("plain.cpp", 9), "plain.cpp:9");
}

// Whatever the message holds, a production line is one line of valid JSON whose "msg"
// gives back the message (invalid UTF-8 replaced).
TEST(LogLineTest, HostileMessagesStayOneParseableLine) {
    struct Case {
        const char* name;
        std::string message;
        std::string decoded;
    };
    const std::vector<Case> cases = {
        {"quotes and backslashes", R"(say "hi" \ \" \\)", R"(say "hi" \ \" \\)"},
        {"line breaks", "one\ntwo\r\nthree\rfour", "one\ntwo\r\nthree\rfour"},
        {"control characters", std::string("a\x01\x1f\t\b\f\x7f\0z", 9), std::string("a\x01\x1f\t\b\f\x7f\0z", 9)},
        {"valid multi-byte text", "日本語 € \xF0\x9F\x98\x80", "日本語 € \xF0\x9F\x98\x80"},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c"},
        {"stray bytes", "x\xFF\xFEy", "x\xEF\xBF\xBD\xEF\xBF\xBDy"},
        {"truncated sequence at the end", "euro \xE2\x82", "euro \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate half", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"looks like JSON", R"("},"level":"error","x":{")", R"("},"level":"error","x":{")"},
    };
    for (const auto& c : cases) {
        const std::string line = ProductionLine(Level::kInfo, c.message);
        ASSERT_FALSE(line.empty()) << c.name;
        EXPECT_EQ(line.back(), '\n') << c.name;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name;
        EXPECT_EQ(line.find('\r'), std::string::npos) << c.name;
        const auto json = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << c.name << ": " << line;
        EXPECT_EQ(json.at("msg").get<std::string>(), c.decoded) << c.name;
        EXPECT_EQ(json.at("level"), "info") << c.name;
    }
}

TEST(LogLineTest, ProductionKeysInOrderWithStackOnlyWhenGiven) {
    const auto plain = nlohmann::ordered_json::parse(ProductionLine(Level::kWarn, "m"));
    std::vector<std::string> keys;
    for (const auto& item : plain.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "ts", "caller", "msg"}));
    EXPECT_EQ(plain.at("caller"), "caller.cpp:7");
    EXPECT_TRUE(plain.at("ts").is_number_float());

    const auto with_stack = nlohmann::ordered_json::parse(ProductionLine(Level::kError, "m", "a.dll+0x10\nb.exe+0x20"));
    keys.clear();
    for (const auto& item : with_stack.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "ts", "caller", "msg", "stacktrace"}));
    EXPECT_EQ(with_stack.at("stacktrace"), "a.dll+0x10\nb.exe+0x20");
}

TEST(LogLineTest, LevelTextsPerPreset) {
    struct Case {
        Level level;
        const char* production;
        const char* development;
    };
    for (const Case& c : {Case{Level::kDebug, "debug", "DEBUG"}, Case{Level::kInfo, "info", "INFO"},
                          Case{Level::kWarn, "warn", "WARN"}, Case{Level::kError, "error", "ERROR"}}) {
        EXPECT_EQ(nlohmann::json::parse(ProductionLine(c.level, "m")).at("level"), c.production);
        LineFields fields;
        fields.level = c.level;
        fields.time = system_clock::now();
        fields.caller = "f.cpp:1";
        fields.message = "m";
        std::string line;
        AppendLine(Preset::kDevelopment, fields, line);
        EXPECT_NE(line.find(std::string("\t") + c.development + "\t"), std::string::npos) << line;
    }
}

TEST(LogLineTest, TimestampIsUnixSecondsWithFraction) {
    const auto time = system_clock::time_point(std::chrono::milliseconds(1714567890123));
    LineFields fields;
    fields.time = time;
    fields.message = "m";
    std::string line;
    AppendLine(Preset::kProduction, fields, line);
    EXPECT_NEAR(nlohmann::json::parse(line).at("ts").get<double>(), 1714567890.123, 1e-6);
}

TEST(LogLineTest, DevelopmentLineIsTabSeparatedWithStackBelow) {
    LineFields fields;
    fields.level = Level::kWarn;
    fields.time = system_clock::now();
    fields.caller = "f.cpp:12";
    fields.message = "[Login] text";
    fields.stack = "a.dll+0x10\nb.exe+0x20";
    std::string line;
    AppendLine(Preset::kDevelopment, fields, line);
    std::smatch match;
    const std::regex layout(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d{4})\tWARN\tf\.cpp:12\t\[Login\] text\na\.dll\+0x10\nb\.exe\+0x20\n$)");
    EXPECT_TRUE(std::regex_match(line, match, layout)) << line;
}

// The text is local time with its offset: taking the offset back off gives the instant.
TEST(LogLineTest, LocalIsoTimeNamesTheSameInstant) {
    for (const char* zone_name : testing_util::kZones) {
    testing_util::ScopedZone scoped(zone_name);
    for (long long ms : {0ll, 1714567890123ll, 1700000000999ll, 1719792000000ll}) {
        const auto time = system_clock::time_point(std::chrono::milliseconds(ms + 86400000));
        const std::string text = LocalIsoTime(time);
        int y, mo, d, h, mi, s, milli;
        char zone[8] = {};
        ASSERT_EQ(std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%7s", &y, &mo, &d, &h, &mi, &s, &milli, zone), 8)
            << text;
        long long offset = 0;
        if (std::string(zone) != "Z") {
            ASSERT_EQ(std::strlen(zone), 5u) << text;
            const int hours = (zone[1] - '0') * 10 + (zone[2] - '0');
            const int minutes = (zone[3] - '0') * 10 + (zone[4] - '0');
            offset = (zone[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
        }
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        const long long utc_seconds = static_cast<long long>(_mkgmtime64(&tm)) - offset;
        EXPECT_EQ(utc_seconds * 1000 + milli, ms + 86400000) << zone_name << " " << text;
    }
    }
}

}  // namespace
}  // namespace tavorn::log
