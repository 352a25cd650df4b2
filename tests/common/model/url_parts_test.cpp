// Absolute web addresses: parsing, reading a Location against a base, host
// replacement and origins.
#include <gtest/gtest.h>

#include "sdk/common/model/url_parts.h"

namespace tavorn {
namespace {

TEST(UrlPartsTest, ResolvingLocations) {
    const auto base = *ParseUrl("https://a.test:8443/v1/dir/page?x=1#frag");
    struct Case {
        const char* ref;
        const char* url;
    } cases[] = {
        {"http://b.test/z", "http://b.test/z"},
        {"//c.test/z?q", "https://c.test/z?q"},
        {"/abs", "https://a.test:8443/abs"},
        {"rel", "https://a.test:8443/v1/dir/rel"},
        {"../up?y=2", "https://a.test:8443/v1/up?y=2"},
        {"./", "https://a.test:8443/v1/dir/"},
        {"?only=q", "https://a.test:8443/v1/dir/page?only=q"},
        {"/a/../../b", "https://a.test:8443/b"},
    };
    for (const auto& c : cases) {
        const auto u = ResolveUrl(base, c.ref);
        ASSERT_TRUE(u) << c.ref;
        EXPECT_EQ(u->ToString(), c.url) << c.ref;
    }
}

TEST(UrlPartsTest, ParsingAndHostReplacement) {
    const auto u = ParseUrl("HTTPS://Api.Test?x=1");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ToString(), "https://api.test/?x=1");
    EXPECT_EQ(u->port, 443);
    for (const char* bad : {"api.test/x", "ftp://a.test/", "https://", "https://a b.test/", "https://u@a.test/",
                            "https://a.test:0/", "https://a.test:70000/", "https://a.test/\r\nX: y"})
        EXPECT_FALSE(ParseUrl(bad)) << bad;
    EXPECT_EQ(ReplaceAuthority("https://main.test:8443/p?q=1", "backup.test"), "https://backup.test/p?q=1");
    EXPECT_EQ(ReplaceAuthority("http://main.test/p", "127.0.0.1:9"), "http://127.0.0.1:9/p");
}

TEST(UrlPartsTest, SplittingAnAuthority) {
    const struct {
        const char* authority;
        bool splits;
        const char* host;
        const char* port;  // nullptr: none written
    } cases[] = {
        {"a.test", true, "a.test", nullptr},
        {"a.test:8080", true, "a.test", "8080"},
        {"a.test:", true, "a.test", ""},
        {"a.test:x1", true, "a.test", "x1"},
        {"[::1]:443", true, "[::1]", "443"},
        {"[::1]", true, "[::1]", nullptr},
        {"::1", true, "::1", nullptr},  // a bare IPv6 literal has no port
        {"fe80::1:80", true, "fe80::1:80", nullptr},
        {"[::1", false, "", nullptr},
        {"[::1]x", false, "", nullptr},
    };
    for (const auto& c : cases) {
        const auto split = SplitAuthority(c.authority);
        ASSERT_EQ(split.has_value(), c.splits) << c.authority;
        if (!split) continue;
        EXPECT_EQ(split->host, c.host) << c.authority;
        EXPECT_EQ(split->port.has_value(), c.port != nullptr) << c.authority;
        if (c.port) {
            EXPECT_EQ(*split->port, c.port) << c.authority;
        }
    }
    EXPECT_EQ(BareHost("[::1]"), "::1");
    EXPECT_EQ(BareHost("a.test"), "a.test");
}

TEST(UrlPartsTest, AddressLiterals) {
    for (const char* host : {"127.0.0.1", "10.1", "[::1]", "[fe80::1]"}) EXPECT_TRUE(IsAddressLiteral(host)) << host;
    for (const char* host : {"", "a.test", "1.2.3.4.example", "localhost", "1-2"}) EXPECT_FALSE(IsAddressLiteral(host)) << host;
}

TEST(UrlPartsTest, SameOriginNeedsSchemeHostAndPortAlike) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"https://login.test/v1/login?x=1", "https://LOGIN.test/other#f", true},
        {"https://login.test/", "https://login.test:443/", true},
        {"http://login.test/", "https://login.test/", false},
        {"https://login.test/", "https://login.test:8443/", false},
        {"https://login.test/", "https://evil.test/", false},
        {"https://login.test/", "https://login.test.evil.test/", false},
        {"https://login.test/", "about:blank", false},
        {"https://login.test/", "https://u@login.test/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameOrigin(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace tavorn
