// The in-memory cookie jar: what an answer may set, and what goes back with which request.
#include <gtest/gtest.h>

#include <chrono>

#include "sdk/account/transport/cookie_jar.h"
#include "sdk/account/transport/public_suffix.h"

namespace tavorn {
namespace {

using namespace std::chrono_literals;

UrlParts Url(const std::string& text) {
    auto u = ParseUrl(text);
    EXPECT_TRUE(u) << text;
    return u.value_or(UrlParts{});
}

// A jar whose clock the test moves.
struct JarFixture : ::testing::Test {
    CookieJar::Time now = CookieJar::Time(std::chrono::seconds(1'700'000'000));
    CookieJar jar{[this] { return now; }};

    void Set(const std::string& url, const std::string& line) { jar.SetCookies(Url(url), {line}); }
    std::string Sent(const std::string& url) { return jar.CookieHeader(Url(url)); }
};

TEST(PublicSuffixTest, RulesOfTheList) {
    struct Case {
        const char* domain;
        const char* suffix;
    } cases[] = {
        {"www.example.co.uk", "co.uk"},
        {"co.uk", "co.uk"},
        {"example.com", "com"},
        {"a.b.c.unknowntld", "unknowntld"},  // the default rule
        {"foo.bar.ck", "bar.ck"},            // wildcard *.ck
        {"www.ck", "ck"},                    // exception !www.ck
        {"x.city.kawasaki.jp", "kawasaki.jp"},
        {"x.other.kawasaki.jp", "other.kawasaki.jp"},
        {"github.io", "github.io"},          // a private-section rule
    };
    for (const auto& c : cases) EXPECT_EQ(PublicSuffix(c.domain), c.suffix) << c.domain;
    EXPECT_TRUE(IsPublicSuffix("co.uk"));
    EXPECT_FALSE(IsPublicSuffix("example.co.uk"));
}

TEST_F(JarFixture, HostOnlyAndDomainCookies) {
    Set("https://www.example.com/", "host=1");
    Set("https://www.example.com/", "dom=2; Domain=example.com");
    EXPECT_EQ(Sent("https://www.example.com/"), "host=1; dom=2");
    EXPECT_EQ(Sent("https://api.example.com/"), "dom=2");  // host-only stays with its host
    EXPECT_EQ(Sent("https://example.com/"), "dom=2");
    EXPECT_EQ(Sent("https://notexample.com/"), "");
    EXPECT_EQ(Sent("https://www.example.com.evil.test/"), "");
}

TEST_F(JarFixture, RefusedDomains) {
    const char* refused[] = {
        "a=1; Domain=co.uk",           // a public suffix
        "a=1; Domain=com",
        "a=1; Domain=other.co.uk",     // not the answering host's domain
        "a=1; Domain=ample.co.uk",     // a suffix of the name, not a parent domain
    };
    for (const char* line : refused) {
        CookieJar fresh([this] { return now; });
        fresh.SetCookies(Url("https://example.co.uk/"), {line});
        EXPECT_EQ(fresh.CookieHeader(Url("https://example.co.uk/")), "") << line;
        EXPECT_EQ(fresh.CookieHeader(Url("https://x.co.uk/")), "") << line;
    }
}

TEST_F(JarFixture, PublicSuffixHostKeepsHostOnlyCookie) {
    // A host that is itself a public suffix may set a cookie for itself alone.
    Set("https://github.io/", "a=1; Domain=github.io");
    EXPECT_EQ(Sent("https://github.io/"), "a=1");
    EXPECT_EQ(Sent("https://someone.github.io/"), "");
}

TEST_F(JarFixture, IpHostsTakeNoDomainCookies) {
    Set("http://127.0.0.1:8080/", "a=1");
    Set("http://127.0.0.1:8080/", "b=2; Domain=0.0.1");
    EXPECT_EQ(Sent("http://127.0.0.1:9090/"), "a=1");  // cookies ignore the port
}

TEST_F(JarFixture, PathMatchingAndOrder) {
    Set("https://h.test/", "root=1; Path=/");
    Set("https://h.test/", "api=2; Path=/api");
    Set("https://h.test/api/v1/x", "deflt=3");  // default path "/api/v1"
    EXPECT_EQ(Sent("https://h.test/api/v1/y"), "deflt=3; api=2; root=1");  // longest path first
    EXPECT_EQ(Sent("https://h.test/api"), "api=2; root=1");
    EXPECT_EQ(Sent("https://h.test/apix"), "root=1");
    EXPECT_EQ(Sent("https://h.test/"), "root=1");
}

TEST_F(JarFixture, SecureOnlyOverHttps) {
    Set("https://h.test/", "s=1; Secure");
    EXPECT_EQ(Sent("https://h.test/"), "s=1");
    EXPECT_EQ(Sent("http://h.test/"), "");
}

TEST_F(JarFixture, ExpiryAndMaxAge) {
    Set("https://h.test/", "short=1; Max-Age=10");
    Set("https://h.test/", "dated=2; Expires=Wed, 21 Oct 2099 07:28:00 GMT");
    Set("https://h.test/", "gone=3; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    Set("https://h.test/", "both=4; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=100");  // Max-Age wins
    EXPECT_EQ(Sent("https://h.test/"), "short=1; dated=2; both=4");
    now += 11s;
    EXPECT_EQ(Sent("https://h.test/"), "dated=2; both=4");
    Set("https://h.test/", "dated=x; Max-Age=0");  // removes the stored one
    EXPECT_EQ(Sent("https://h.test/"), "both=4");
}

TEST_F(JarFixture, ReplacementKeepsOnePerNameDomainPath) {
    Set("https://h.test/", "a=1");
    Set("https://h.test/", "a=2");
    Set("https://h.test/", "a=3; Path=/other");
    EXPECT_EQ(Sent("https://h.test/"), "a=2");
    EXPECT_EQ(Sent("https://h.test/other"), "a=3; a=2");
}

TEST_F(JarFixture, MalformedLinesAreIgnored) {
    for (const char* line : {"", "novalue", "=1", "a=\x01"}) Set("https://h.test/", line);
    EXPECT_EQ(Sent("https://h.test/"), "");
}

// A value in double quotes goes back as it came, quotes and all; only the blanks
// around it are trimmed.
TEST_F(JarFixture, QuotedValuesAreSentAsSet) {
    const struct {
        const char* line;
        const char* sent;
    } cases[] = {
        {"foo=\"bar\"", "foo=\"bar\""},
        {"foo= \t\"bar\" \t", "foo=\"bar\""},
        {"foo=\"a b  c\"", "foo=\"a b  c\""},
        {"foo=\" padded \"", "foo=\" padded \""},
        {"foo=\"a=b\"", "foo=\"a=b\""},
        {"foo=\"a, b=c\"", "foo=\"a, b=c\""},
        {"foo=\"bar\"; Path=/; Secure; HttpOnly", "foo=\"bar\""},
        {"foo=\"bar\";Max-Age=60", "foo=\"bar\""},
        {"foo=\"\"", "foo=\"\""},
        {"foo=\"", "foo=\""},
        {"foo=\"open", "foo=\"open"},
        {"foo=\"a;b\"", "foo=\"a"},  // the first semicolon ends the value, quotes or not
    };
    for (const auto& c : cases) {
        Set("https://h.test/", c.line);
        EXPECT_EQ(Sent("https://h.test/"), c.sent) << c.line;
    }
}

TEST(CookieDateTest, Formats) {
    CookieJar::Time t;
    const auto expected = CookieJar::Time(std::chrono::seconds(4096252080));  // 2099-10-21 07:48:00 UTC
    for (const char* text : {"Wed, 21 Oct 2099 07:48:00 GMT", "Wednesday, 21-Oct-2099 07:48:00 GMT",
                             "Wed Oct 21 07:48:00 2099", "21 oct 2099 7:48:0"}) {
        ASSERT_TRUE(ParseCookieDate(text, t)) << text;
        EXPECT_EQ(t, expected) << text;
    }
    for (const char* text : {"", "Wed, 32 Oct 2099 07:48:00 GMT", "Wed, 21 Foo 2099 07:48:00", "21 Oct 2099",
                             "Wed, 30 Feb 2099 07:48:00 GMT", "Wed, 21 Oct 1500 07:48:00 GMT"})
        EXPECT_FALSE(ParseCookieDate(text, t)) << text;
}

}  // namespace
}  // namespace tavorn
