// The login page's address and the test for the address that ends a login.
#include <gtest/gtest.h>

#include <memory>

#include "sdk/account/requests/form_encoding.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/login/login_page_url.h"

namespace tavorn {
namespace {

class LoginPageUrlTest : public ::testing::Test {
protected:
    void TearDown() override { PublishConfig(nullptr); }

    static void UseAccountHost(const std::string& host) {
        auto c = std::make_shared<SdkConfig>();
        c->EnvType = kEnvTest;
        c->AppId = "1001";
        c->AccountApiHostOverride = host;
        PublishConfig(c);
    }
};

TEST_F(LoginPageUrlTest, ParametersSortedByNameAndEscaped) {
    UseAccountHost("http://127.0.0.1:8080");
    const std::string url = buildLoginPageUrl({{"prompt", "login"},
                                               {"locale", "en-US"},
                                               {"client", "pc"},
                                               {"response_type", "token"},
                                               {"app_id", ""},
                                               {"platform", "1"},
                                               {"display", "a b&c"}});
    EXPECT_EQ(url,
              "http://127.0.0.1:8080/v1/login?app_id=&client=pc&display=a+b%26c&locale=en-US&platform=1"
              "&prompt=login&response_type=token");
}

TEST_F(LoginPageUrlTest, AnOverrideWithoutSchemeGetsHttps) {
    UseAccountHost("account.example:8443");
    EXPECT_EQ(buildLoginPageUrl({{"b", "2"}, {"a", "1"}}), "https://account.example:8443/v1/login?a=1&b=2");
}

TEST_F(LoginPageUrlTest, TestEnvironmentWithoutOverrideUsesItsHost) {
    UseAccountHost("");
    EXPECT_EQ(buildLoginPageUrl({{"prompt", "login"}}), "https://account-test.tavorn.example/v1/login?prompt=login");
}

TEST(EndOfLoginAddress, PrefixMatchedByteForByte) {
    const struct {
        const char* address;
        bool ends;
    } cases[] = {
        {"tavorn-cb://done?access_token=x", true},
        {"tavorn-cb://", true},
        {"tavorn-cb:/", false},  // shorter than the prefix
        {"", false},
        {"TAVORN-CB://done", false},
        {"Tavorn-cb://done", false},
        {" tavorn-cb://done", false},
        {"https://account.example/tavorn-cb://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsEndOfLoginAddress(c.address), c.ends) << c.address;
}

TEST(EndOfLoginAddress, LoggedWithoutQueryOrFragment) {
    EXPECT_EQ(AddressForLog("tavorn-cb://done?access_token=secret#x"), "tavorn-cb://done");
    EXPECT_EQ(AddressForLog("https://a.example/p#t=1"), "https://a.example/p");
    EXPECT_EQ(AddressForLog("https://a.example/p"), "https://a.example/p");
}

}  // namespace
}  // namespace tavorn
