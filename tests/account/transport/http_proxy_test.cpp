// Proxy choice from the environment's settings.
#include <gtest/gtest.h>

#include "sdk/account/transport/proxy_choice.h"

namespace tavorn {
namespace {

TEST(ProxyChoiceTest, Table) {
    const ProxyEnv env{"http://plain.proxy:3128", "secure.proxy:8443",
                       "skip.test, .sub.test,Other.Test:8443, exact.test:1"};
    struct Case {
        const char* url;
        const char* proxy;  // "" for a direct connection
    } cases[] = {
        {"https://api.service.test/x", "secure.proxy:8443"},  // https takes HTTPS_PROXY
        {"http://api.service.test/x", "plain.proxy:3128"},    // http takes HTTP_PROXY
        {"https://skip.test/", ""},                           // a listed name
        {"https://a.skip.test/", ""},                         // and names below it
        {"https://sub.test/", "secure.proxy:8443"},           // ".sub.test": only names below it
        {"https://x.sub.test/", ""},
        {"https://other.test:8443/", ""},                     // listed with this port, any letter case
        {"https://other.test/", "secure.proxy:8443"},
        {"http://other.test:80/", "plain.proxy:3128"},        // another port
        {"https://exact.test/", "secure.proxy:8443"},
        {"https://localhost:9/", ""},                         // loopback is never proxied
        {"http://127.0.0.1:9/", ""},
        {"http://127.10.0.3/", ""},
        {"http://[::1]:9/", ""},
        {"https://noskip.test/", "secure.proxy:8443"},
    };
    for (const auto& c : cases) {
        const auto url = ParseUrl(c.url);
        ASSERT_TRUE(url) << c.url;
        const auto choice = ChooseProxy(env, *url);
        ASSERT_TRUE(choice.ok()) << c.url;
        EXPECT_EQ(choice->has_value() ? (*choice)->authority : "", c.proxy) << c.url;
    }
}

TEST(ProxyChoiceTest, StarAndUnsetAndCredentials) {
    const auto url = *ParseUrl("https://api.service.test/");
    EXPECT_FALSE(ChooseProxy({"", "p:1", "*"}, url)->has_value());
    EXPECT_FALSE(ChooseProxy({"p:1", "", ""}, url)->has_value());  // no fall back to HTTP_PROXY

    const auto withUser = ChooseProxy({"", "http://me:pw@p.test", ""}, url);
    ASSERT_TRUE(withUser.ok() && withUser->has_value());
    EXPECT_EQ((*withUser)->authority, "p.test:80");
    EXPECT_EQ((*withUser)->user, "me");
    EXPECT_EQ((*withUser)->password, "pw");
}

TEST(ProxyChoiceTest, UnusableProxyFailsInsteadOfGoingDirect) {
    const auto url = *ParseUrl("https://api.service.test/");
    for (const char* setting : {"socks5://p.test:1080", "https://p.test:443", "http://bad host:1"})
        EXPECT_FALSE(ChooseProxy({"", setting, ""}, url).ok()) << setting;
}

}  // namespace
}  // namespace tavorn
