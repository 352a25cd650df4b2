// The request that follows a redirect answer, and how a Location is read.
#include <gtest/gtest.h>

#include "sdk/account/redirect_rules.h"
#include "sdk/account/url_parts.h"

namespace tavorn {
namespace {

HttpRequest Post() {
    HttpRequest r;
    r.method = "POST";
    r.url = "https://a.test/v1/x?q=1";
    r.body = "a=1";
    r.headers.Set("Content-Type", "application/x-www-form-urlencoded");
    r.headers.Set("X-Tavorn-Signature", "sig");
    r.headers.Set("Cookie", "old=1");
    r.backupHost = "backup.test";
    return r;
}

HttpResponse Redirect(int status, const std::string& location) {
    HttpResponse a;
    a.status = status;
    if (!location.empty()) a.headers.Set("Location", location);
    return a;
}

TEST(RedirectRulesTest, MethodAndBodyByStatus) {
    struct Case {
        int status;
        const char* method;
        bool keepsBody;
    } cases[] = {{301, "GET", false}, {302, "GET", false}, {303, "GET", false},
                 {307, "POST", true}, {308, "POST", true}};
    for (const auto& c : cases) {
        const auto next = RedirectRequest(Post(), Redirect(c.status, "/v2/y"));
        ASSERT_TRUE(next.ok()) << c.status;
        EXPECT_EQ(next->method, c.method) << c.status;
        EXPECT_EQ(next->body, c.keepsBody ? "a=1" : "") << c.status;
        EXPECT_EQ(next->headers.Has("Content-Type"), c.keepsBody) << c.status;
        EXPECT_EQ(next->url, "https://a.test/v2/y") << c.status;
        EXPECT_EQ(next->headers.Get("X-Tavorn-Signature"), "sig");
        EXPECT_FALSE(next->headers.Has("Cookie"));  // the jar decides again for the new address
        EXPECT_EQ(next->backupHost, std::optional<std::string>("backup.test"));
    }
}

TEST(RedirectRulesTest, WhichAnswersAreFollowed) {
    for (int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(IsFollowedRedirect(Redirect(status, "/x")));
    EXPECT_FALSE(IsFollowedRedirect(Redirect(302, "")));  // no Location: the answer itself
    for (int status : {200, 300, 304, 305, 404}) EXPECT_FALSE(IsFollowedRedirect(Redirect(status, "/x")));
    EXPECT_FALSE(RedirectRequest(Post(), Redirect(302, "ht!tp://bad host/")).ok());
}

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

}  // namespace
}  // namespace tavorn
