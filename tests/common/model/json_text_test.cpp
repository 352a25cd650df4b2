#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/model/json_text.h"

namespace tavorn {
namespace {

struct Sample {
    std::string name;
    int count = 0;
};
void to_json(nlohmann::json& j, const Sample& s) { j = {{"name", s.name}, {"count", s.count}}; }

TEST(ToJsonText, EncodesRecordsAndContainers) {
    EXPECT_EQ(ToJsonText(Sample{"a\"b", 3}), R"({"count":3,"name":"a\"b"})");
    EXPECT_EQ(ToJsonText(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_EQ(ToJsonText(std::map<std::string, bool>{{"k", true}}), R"({"k":true})");
    EXPECT_EQ(ToJsonText(std::string("é")), "\"é\"");
}

TEST(ToJsonText, UnencodableValueGivesTheEncodersErrorText) {
    const std::string bad = "\xff\xfe broken";
    std::string expected;
    try {
        (void)nlohmann::json(bad).dump();
    } catch (const nlohmann::json::exception& e) {
        expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ToJsonText(Sample{bad, 1}), expected);
    EXPECT_EQ(ToJsonText(bad), expected);
}

}  // namespace
}  // namespace tavorn
