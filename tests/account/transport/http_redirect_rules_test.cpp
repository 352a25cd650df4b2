// The request that follows a redirect answer.
#include <gtest/gtest.h>

#include <windows.h>
#include <winhttp.h>

#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/net_errors.h"
#include "sdk/account/transport/redirect_rules.h"
#include "sdk/common/model/url_parts.h"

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

// From https to http the signed body (307, 308) or the query would travel in the
// clear: no redirect of any status goes there. The other way is harmless.
TEST(RedirectRulesTest, HttpsToHttpIsRefused) {
    for (int status : {301, 302, 303, 307, 308}) {
        for (const char* location : {"http://a.test/v2/y", "HTTP://other.test/", "http://a.test:443/x"}) {
            const auto next = RedirectRequest(Post(), Redirect(status, location));
            ASSERT_FALSE(next.ok()) << status << " " << location;
            EXPECT_EQ(next.failure().Text(), http_texts::kInsecureRedirect);
            EXPECT_EQ(NetworkCode(next.failure()), ERROR_WINHTTP_REDIRECT_FAILED);
        }
    }
    HttpRequest plain = Post();
    plain.url = "http://a.test/v1/x";
    const auto up = RedirectRequest(plain, Redirect(307, "https://a.test/v2/y"));
    ASSERT_TRUE(up.ok()) << up.failure().Text();
    EXPECT_EQ(up->url, "https://a.test/v2/y");
}

TEST(RedirectRulesTest, CredentialsStayWithTheirHost) {
    const struct {
        const char* location;
        bool kept;
    } cases[] = {{"/v2/y", true}, {"https://A.TEST:443/v2/y", true}, {"https://other.test/v2/y", false},
                 {"https://b.a.test/", false}};
    for (const auto& c : cases) {
        HttpRequest sent = Post();
        sent.headers.Set("Authorization", "Bearer t");
        const auto next = RedirectRequest(sent, Redirect(308, c.location));
        ASSERT_TRUE(next.ok()) << c.location;
        EXPECT_EQ(next->headers.Has(service::kSignatureHeader), c.kept) << c.location;
        EXPECT_EQ(next->headers.Has("Authorization"), c.kept) << c.location;
        EXPECT_EQ(next->body, "a=1") << c.location;  // a 308 keeps the body either way
    }
}

}  // namespace
}  // namespace tavorn
