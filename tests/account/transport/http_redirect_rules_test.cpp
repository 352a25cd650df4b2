// The request that follows a redirect answer.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavorn
