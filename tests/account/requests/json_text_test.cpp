// The parameters' JSON text, byte for byte: the device service rebuilds it to check
// the signature, so any drift here breaks every signed request.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "sdk/account/requests/json_text.h"

namespace tavorn {
namespace {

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

// A float is written with its own shortest text, not that of the double it widens to.
TEST(JsonTextTest, FloatsKeepTheirShortestText) {
    const ParamList floats{0.1f, 1e-7f, 3.4028235e38f, -2.5f, 16777216.0f, 1e21f};
    EXPECT_EQ(*JsonText(ParamValue(floats)), "[0.1,1e-7,3.4028235e+38,-2.5,16777216,1e+21]");
}

TEST(JsonTextTest, UnsignedValuesStayExact) {
    nlohmann::ordered_json ordered;
    ordered["zeta"] = 1;
    ordered["alpha"] = nlohmann::ordered_json::array({true, nullptr, 18446744073709551615ull});
    // An ordered JSON object becomes a record parameter and keeps its order.
    Params p{{"data", ParamFromJson(ordered)}, {"app_id", 5}, {"max", 18446744073709551615ull},
             {"big", 9223372036854775808ull}};
    EXPECT_EQ(*JsonText(p), R"({"app_id":5,"big":9223372036854775808,)"
                            R"("data":{"zeta":1,"alpha":[true,null,18446744073709551615]},)"
                            R"("max":18446744073709551615})");
    EXPECT_EQ(ParamDefaultText(ParamValue(18446744073709551615ull)), "18446744073709551615");
}

}  // namespace
}  // namespace tavorn
