// The shared client on real loopback sockets against the stand-in services: attempts,
// host switch, redirects, cookies, time-outs and certificates.
#include <gtest/gtest.h>

#include <windows.h>
#include <winhttp.h>

#include <map>
#include <mutex>

#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/cookie_jar.h"
#include "sdk/account/transport/http_client.h"
#include "sdk/account/transport/http_stages.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/net_errors.h"
#include "sdk/account/transport/winhttp_transport.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/url_parts.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace tavorn {
namespace {

using testing::StandIn;

// The real transport, counting what reaches it per host.
class CountingTransport : public HttpTransport {
public:
    Result<HttpResponse> Send(const HttpRequest& request) override {
        if (const auto u = ParseUrl(request.url)) {
            std::lock_guard g(lock_);
            ++counts_[u->host];
            ++total_;
        }
        return real_.Send(request);
    }
    int To(const std::string& host) {
        std::lock_guard g(lock_);
        return counts_[host];
    }
    int Total() {
        std::lock_guard g(lock_);
        return total_;
    }

private:
    WinHttpTransport real_;
    std::mutex lock_;
    std::map<std::string, int> counts_;
    int total_ = 0;
};

void UseEnv(int env) {
    auto config = std::make_shared<SdkConfig>();
    config->EnvType = env;
    PublishConfig(config);
}

struct ClientFixture : ::testing::Test {
    void SetUp() override {
        HttpTimings fast;
        fast.retryInterval = std::chrono::milliseconds(10);
        fast.clientTimeout = std::chrono::milliseconds(20000);
        SetHttpTimingsForTests(fast);
        UseEnv(kEnvProduction);
        transport = std::make_shared<CountingTransport>();
        jar = std::make_shared<CookieJar>();
        client = std::make_unique<HttpClient>(std::make_shared<StageChain>(DefaultStages(jar), transport), jar);
    }

    Result<HttpResponse> Get(const std::string& url, std::optional<std::string> backup = std::nullopt) {
        HttpRequest r;
        r.method = "GET";
        r.url = url;
        r.backupHost = std::move(backup);
        return client->Do(r, RequestContext{});
    }

    Result<HttpResponse> PostForm(const std::string& url, const std::string& body) {
        HttpRequest r;
        r.method = "POST";
        r.url = url;
        r.body = body;
        r.headers.Set("Content-Type", "application/x-www-form-urlencoded");
        return client->Do(r, RequestContext{});
    }

    std::shared_ptr<CountingTransport> transport;
    std::shared_ptr<CookieJar> jar;
    std::unique_ptr<HttpClient> client;
};

nlohmann::json AnswerRule(int status) { return {{"path", "*"}, {"status", status}, {"body", "x"}}; }

nlohmann::json Always(int status) { return {{"rules", {AnswerRule(status)}}}; }

// `first` once, then 200 for everything.
nlohmann::json Then200(nlohmann::json first) {
    first["times"] = 1;
    return {{"rules", {first, AnswerRule(200)}}};
}

TEST_F(ClientFixture, AttemptsByStatus) {
    struct Case {
        int status;
        int attempts;
    } cases[] = {{503, 4}, {500, 4}, {404, 1}, {200, 1}};
    for (const auto& c : cases) {
        auto service = StandIn::Spawn(Always(c.status));
        auto result = Get(service.Base() + "/v1/x", "backup.tavorn.invalid");
        ASSERT_TRUE(result.ok()) << result.failure().Text();
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(service.Count("v1/x"), c.attempts) << c.status;
    }
    EXPECT_EQ(transport->To("backup.tavorn.invalid"), 0);
}

TEST_F(ClientFixture, UnresolvableProductionHostSwitchesToBackup) {
    auto backup = StandIn::Spawn(Always(503));
    auto result = Get("http://main.tavorn.invalid/v1/x?a=1", backup.HostPort());
    ASSERT_TRUE(result.ok()) << result.failure().Text();
    EXPECT_EQ(result->status, 503);
    EXPECT_EQ(transport->To("main.tavorn.invalid"), 4);
    EXPECT_EQ(backup.Count("v1/x"), 4);

    backup.SetBehaviour(Always(200));  // the backup answers at once
    backup.Reset();
    ASSERT_TRUE(Get("http://main.tavorn.invalid/v1/x", backup.HostPort()).ok());
    EXPECT_EQ(transport->To("main.tavorn.invalid"), 8);
    EXPECT_EQ(backup.Count("v1/x"), 1);
}

TEST_F(ClientFixture, NoSwitchOutsideProduction) {
    for (int env : {kEnvTest, kEnvDevelopment}) {
        UseEnv(env);
        auto backup = StandIn::Spawn();
        const int before = transport->To("main.tavorn.invalid");
        auto result = Get("http://main.tavorn.invalid/v1/x", backup.HostPort());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(NetworkCode(result.failure()), ERROR_WINHTTP_NAME_NOT_RESOLVED);
        EXPECT_EQ(transport->To("main.tavorn.invalid") - before, 4) << env;
        EXPECT_EQ(backup.Stats()["total"], 0) << env;
    }
}

TEST_F(ClientFixture, RefusedConnectionIsRetriedNotSwitched) {
    auto backup = StandIn::Spawn();
    auto result = Get("http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/v1/x", backup.HostPort());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(NetworkCode(result.failure()), ERROR_WINHTTP_CANNOT_CONNECT);
    EXPECT_EQ(transport->To("127.0.0.1"), 4);
    EXPECT_EQ(backup.Stats()["total"], 0);
}

TEST_F(ClientFixture, DroppedConnectionIsRetried) {
    nlohmann::json drop = {{"path", "*"}, {"drop", "reset"}, {"times", 2}};
    auto service = StandIn::Spawn({{"rules", {drop, AnswerRule(200)}}});
    auto result = Get(service.Base() + "/v1/x");
    ASSERT_TRUE(result.ok()) << result.failure().Text();
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(service.Count("v1/x"), 3);
}

TEST_F(ClientFixture, RedirectsAreFollowedThroughTheChain) {
    for (int hops : {1, 10}) {
        auto service = StandIn::Spawn(Then200({{"path", "*"}, {"redirects", hops}}));
        const int before = transport->Total();
        auto result = Get(service.Base() + "/v1/x");
        ASSERT_TRUE(result.ok()) << result.failure().Text();
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(service.Count("_hop"), hops);
        EXPECT_EQ(transport->Total() - before, hops + 1);  // every hop passed the stages
    }
}

TEST_F(ClientFixture, EleventhRedirectFails) {
    auto service = StandIn::Spawn(Then200({{"path", "*"}, {"redirects", 11}}));
    auto result = Get(service.Base() + "/v1/x");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().Text(), http_texts::kTooManyRedirects);
    EXPECT_EQ(service.Count("_hop"), 10);
}

TEST_F(ClientFixture, RedirectMethodRulesOnTheWire) {
    struct Case {
        int status;
        const char* method;
        const char* body;
    } cases[] = {{302, "GET", ""}, {303, "GET", ""}, {307, "POST", "a=1"}, {308, "POST", "a=1"}};
    for (const auto& c : cases) {
        auto service = StandIn::Spawn(Then200({{"path", "*"}, {"redirects", 1}, {"redirect_status", c.status}}));
        auto result = PostForm(service.Base() + "/v1/x", "a=1");
        ASSERT_TRUE(result.ok()) << result.failure().Text();
        const auto requests = service.Stats()["requests"];
        ASSERT_EQ(requests.size(), 2u) << c.status;
        EXPECT_EQ(requests[1]["method"], c.method) << c.status;
        EXPECT_EQ(requests[1]["body"], c.body) << c.status;
    }
}

TEST_F(ClientFixture, CookiesComeBackWithinTheProcess) {
    auto service = StandIn::Spawn({{"cookies", {"sid=abc123; Path=/"}}, {"rules", {AnswerRule(200)}}});
    ASSERT_TRUE(Get(service.Base() + "/v1/x").ok());
    ASSERT_TRUE(Get(service.Base() + "/v1/y").ok());
    const auto requests = service.Stats()["requests"];
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0]["cookies"].contains("sid"));
    EXPECT_EQ(requests[1]["cookies"]["sid"], "abc123");
}

TEST_F(ClientFixture, ConnectionsAreReused) {
    auto service = StandIn::Spawn(Always(200));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Get(service.Base() + "/v1/x").ok());
    EXPECT_EQ(service.Stats()["connections"], 1);
}

TEST_F(ClientFixture, ClientTimeoutEndsTheCall) {
    HttpTimings t;
    t.retryInterval = std::chrono::milliseconds(10);
    t.clientTimeout = std::chrono::milliseconds(700);
    SetHttpTimingsForTests(t);
    auto service = StandIn::Spawn({{"rules", {{{"path", "*"}, {"delay_ms", 5000}}}}});
    auto result = Get(service.Base() + "/v1/x");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(NetworkCode(result.failure()), ERROR_WINHTTP_TIMEOUT);
    EXPECT_EQ(service.Count("v1/x"), 1);  // nothing more reached the network after the time-out
}

TEST_F(ClientFixture, TrustedAuthorityIsAccepted) {
    auto service = StandIn::Spawn({{"tls", true}, {"rules", {AnswerRule(200)}}});
    auto result = Get(service.Base() + "/v1/x");
    ASSERT_TRUE(result.ok()) << result.failure().Text();
    EXPECT_EQ(result->status, 200);
}

TEST_F(ClientFixture, UntrustedCertificateIsNeitherRetriedNorSwitched) {
    auto backup = StandIn::Spawn();
    auto service = StandIn::Spawn({{"tls", "untrusted"}});
    auto result = Get(service.Base() + "/v1/x", backup.HostPort());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(IsCertificateFailure(result.failure())) << result.failure().Text();
    EXPECT_EQ(transport->To("localhost"), 1);
    EXPECT_EQ(backup.Stats()["total"], 0);
}

TEST_F(ClientFixture, ProxyFromTheEnvironment) {
    // Read once per process, so set before this process's first request.
    auto proxy = StandIn::Spawn(Always(200));
    testing::ScopedEnv http("HTTP_PROXY", proxy.HostPort());
    testing::ScopedEnv none("NO_PROXY", "skipped.tavorn.invalid");
    auto direct = StandIn::Spawn(Always(200));

    auto viaProxy = Get("http://service.tavorn.invalid/v1/x?a=1");
    ASSERT_TRUE(viaProxy.ok()) << viaProxy.failure().Text();
    const auto seen = proxy.Stats()["requests"];
    ASSERT_EQ(seen.size(), 1u);
    // The proxy's request form: the whole address (the port may be written out).
    const std::string target = seen[0]["target"];
    EXPECT_TRUE(target.starts_with("http://service.tavorn.invalid")) << target;
    EXPECT_TRUE(target.ends_with("/v1/x?a=1")) << target;

    ASSERT_TRUE(Get(direct.Base() + "/v1/x").ok());  // loopback goes direct
    EXPECT_EQ(direct.Count("v1/x"), 1);

    auto skipped = Get("http://skipped.tavorn.invalid/v1/x");  // listed in NO_PROXY: resolved itself
    ASSERT_FALSE(skipped.ok());
    EXPECT_EQ(NetworkCode(skipped.failure()), ERROR_WINHTTP_NAME_NOT_RESOLVED);
    EXPECT_EQ(proxy.Stats()["total"], 1);
}

// The signed body of a 307 and the query of every hop would leave in the clear.
TEST_F(ClientFixture, RedirectFromHttpsToHttpIsRefused) {
    auto plain = StandIn::Spawn(Always(200));
    for (int status : {302, 307}) {
        auto secure = StandIn::Spawn(
            {{"tls", true}, {"rules", {{{"path", "*"}, {"redirect_to", plain.Base() + "/v1/y"}, {"redirect_status", status}}}}});
        auto result = PostForm(secure.Base() + "/v1/x", "code=C1");
        ASSERT_FALSE(result.ok()) << status;
        EXPECT_EQ(result.failure().Text(), http_texts::kInsecureRedirect);
        EXPECT_EQ(secure.Count("v1/x"), 1) << "a refused redirect is no network fault to retry";
    }
    EXPECT_EQ(plain.Stats()["total"], 0);
}

TEST_F(ClientFixture, SignatureHeaderStaysWithItsHost) {
    const std::string signature(service::kSignatureHeader);
    auto other = StandIn::Spawn(Always(200));
    // The same server under another name is another host.
    const std::string otherHost = "http://localhost:" + std::to_string(other.Port());
    auto service = StandIn::Spawn({{"rules",
                                    {{{"path", "v1/away"}, {"redirect_to", otherHost + "/v1/y"}, {"redirect_status", 307}},
                                     {{"path", "v1/near"}, {"redirect_to", "/v1/y"}, {"redirect_status", 307}},
                                     AnswerRule(200)}}});
    for (const char* path : {"away", "near"}) {
        HttpRequest r;
        r.method = "POST";
        r.url = service.Base() + "/v1/" + path;
        r.body = "{}";
        r.headers.Set(signature, std::string(service::kSignaturePrefix) + "abc");
        ASSERT_TRUE(client->Do(r, RequestContext{}).ok()) << path;
    }
    const auto away = other.Stats()["requests"];
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0]["body"], "{}");
    EXPECT_EQ(away[0]["headers"].count(AsciiLower(signature)), 0u);
    const auto here = service.Stats()["requests"];
    ASSERT_EQ(here.size(), 3u);
    EXPECT_EQ(here[2]["path"], "v1/y");
    EXPECT_EQ(here[2]["headers"][AsciiLower(signature)], std::string(service::kSignaturePrefix) + "abc");
}

// An answer past the limit is refused while it is read, announced or not, and not
// asked for again; one of exactly the limit is whole. A compressed answer counts
// as it inflates, so a small one that would grow past the limit is refused too
// (the stand-in compresses only for a client that asks, which Wine's HTTP layer
// does not: there these cases go plain).
TEST_F(ClientFixture, AnswerBodyLimit) {
    const struct {
        std::size_t bytes;
        bool unsized;
        bool gzip;
        bool accepted;
    } cases[] = {{kMaxAnswerBodyBytes + 1, false, false, false}, {kMaxAnswerBodyBytes + 1, true, false, false},
                 {kMaxAnswerBodyBytes, false, false, true},      {kMaxAnswerBodyBytes, true, false, true},
                 {8 * kMaxAnswerBodyBytes, false, true, false}, {kMaxAnswerBodyBytes, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.unsized ? " unsized" : " sized") + (c.gzip ? " gzip" : ""));
        auto service = StandIn::Spawn({{"rules",
                                        {{{"path", "*"},
                                          {"status", 200},
                                          {"body_bytes", c.bytes},
                                          {"unsized", c.unsized},
                                          {"gzip", c.gzip}}}}});
        auto result = Get(service.Base() + "/v1/x");
        EXPECT_EQ(service.Count("v1/x"), 1);
        if (c.accepted) {
            ASSERT_TRUE(result.ok()) << result.failure().Text();
            EXPECT_EQ(result->body.size(), c.bytes);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.failure().Text(), http_texts::kAnswerTooLarge);
            EXPECT_FALSE(isRetryableError(result.failure()));
        }
    }
}

}  // namespace
}  // namespace tavorn
