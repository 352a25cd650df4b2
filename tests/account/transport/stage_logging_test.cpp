// The logging stage in debug mode, read back from the real log file: two lines per
// attempt, and no token, signature or cookie value in any of them.
#include <gtest/gtest.h>

#include <windows.h>

#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/cookie_jar.h"
#include "sdk/account/transport/http_client.h"
#include "sdk/account/transport/http_stages.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/winhttp_transport.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/text_format.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace tavorn {
namespace {

using testing::StandIn;

// A data folder name of this run alone, so the log file holds only its lines.
std::string FreshFolderName() {
    return "transport-log-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

struct LoggingFixture : ::testing::Test {
    void SetUp() override {
        HttpTimings fast;
        fast.retryInterval = std::chrono::milliseconds(10);
        SetHttpTimingsForTests(fast);
        auto config = std::make_shared<SdkConfig>();
        config->Debug = true;
        config->EnvType = kEnvTest;
        config->AppId = "0";
        config->DataFolderName = FreshFolderName();
        PublishConfig(config);
        log::InitLogging();
        ASSERT_TRUE(log::Enabled());
        auto jar = std::make_shared<CookieJar>();
        client = std::make_unique<HttpClient>(
            std::make_shared<StageChain>(DefaultStages(jar), std::make_shared<WinHttpTransport>()), jar);
    }

    std::string LogText() {
        auto path = log::LogFilePath();
        EXPECT_TRUE(path.ok());
        return path.ok() ? testing::ReadFile(*path) : std::string();
    }

    Result<HttpResponse> Post(const std::string& base) {
        HttpRequest r;
        r.method = "POST";
        r.url = base + "/v1/x?app_id=1&token=QUERYSECRET&access_token=PROFILESECRET";
        r.headers.Set(service::kSignatureHeader, std::string(service::kSignaturePrefix) + "SIGNATURESECRET");
        r.headers.Set("Content-Type", "application/json");
        r.body = R"({"code":"CODESECRET","device_id":"d1"})";
        return client->Do(r, RequestContext{});
    }

    std::unique_ptr<HttpClient> client;
};

const char* kSecrets[] = {"QUERYSECRET", "PROFILESECRET", "SIGNATURESECRET", "CODESECRET",
                          "COOKIESECRET", "ANSWERSECRET", "REFRESHSECRET"};

TEST_F(LoggingFixture, TwoLinesPerAttemptAndNoSecrets) {
    auto service = StandIn::Spawn(
        {{"cookies", {"sid=COOKIESECRET; Path=/"}},
         {"rules",
          {{{"path", "*"}, {"status", 503}, {"json", {{"access_token", "ANSWERSECRET"}, {"refresh_token", "REFRESHSECRET"}}}}}}});
    ASSERT_TRUE(Post(service.Base()).ok());
    ASSERT_TRUE(Post(service.Base()).ok());  // this one carries the cookie
    EXPECT_EQ(service.Stats()["requests"][4]["cookies"]["sid"], "COOKIESECRET");

    const std::string text = LogText();
    EXPECT_EQ(Occurrences(text, "] request "), 8) << text;
    EXPECT_EQ(Occurrences(text, "] answer "), 8) << text;
    EXPECT_EQ(Occurrences(text, "] retry attempt "), 6) << text;
    for (const char* secret : kSecrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    EXPECT_NE(text.find("d1"), std::string::npos);  // what is not a credential stays readable
}

TEST_F(LoggingFixture, FailedAttemptsWriteNoAnswerLine) {
    ASSERT_FALSE(Post("http://127.0.0.1:" + std::to_string(testing::ClosedPort())).ok());
    const std::string text = LogText();
    EXPECT_EQ(Occurrences(text, "] request "), 4) << text;
    EXPECT_EQ(Occurrences(text, "] answer "), 0) << text;
    for (const char* secret : kSecrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

// In production, a host that does not resolve is given up for the backup host with
// one debug line naming both; the backup's attempt is logged as any other.
TEST_F(LoggingFixture, SwitchToTheBackupHostWritesOneLine) {
    auto config = std::make_shared<SdkConfig>(*CurrentConfig());
    config->EnvType = kEnvProduction;
    PublishConfig(config);
    auto backup = StandIn::Spawn({{"rules", {{{"path", "*"}, {"status", 200}, {"body", "{}"}}}}});
    HttpRequest r;
    r.method = "GET";
    r.url = "http://main.tavorn.invalid/v1/x";
    r.backupHost = backup.HostPort();
    auto result = client->Do(r, RequestContext{});
    ASSERT_TRUE(result.ok()) << result.failure().Text();
    EXPECT_EQ(backup.Count("v1/x"), 1);

    const std::string text = LogText();
    const std::string line =
        "[network] " + FormatText(http_texts::kSwitchFormat, "main.tavorn.invalid", backup.HostPort().c_str(), "");
    EXPECT_EQ(Occurrences(text, line), 1) << text;
    const std::string anySwitch = "] " + std::string(http_texts::kSwitchFormat.substr(0, http_texts::kSwitchFormat.find('%')));
    EXPECT_EQ(Occurrences(text, anySwitch), 1) << text;
    EXPECT_EQ(Occurrences(text, "] request "), 5) << text;  // four on the first host, one on the backup
    EXPECT_EQ(Occurrences(text, "] answer "), 1) << text;
}

// Answers a service might give that a simple parser would not see through; none of
// their secrets may reach the log file.
TEST_F(LoggingFixture, HostileAnswersLeaveNoSecretInTheFile) {
    auto service = StandIn::Spawn("{}");
    const std::string base = service.Base();
    const nlohmann::json rules = {
        {{"path", "v1/truncated"}, {"status", 200}, {"body", R"({"open_id":"o1","access_token":"TRUNCSECRET)"}},
        {{"path", "v1/trailing"}, {"status", 200}, {"body", R"({"token":"TRAILSECRET"} <html>{"refresh_token":"TRAIL2SECRET"})"}},
        {{"path", "v1/nested"}, {"status", 200}, {"body", R"({"data":{"x":{"game_auth_token":"NESTSECRET"}}})"}},
        {{"path", "v1/array"}, {"status", 200}, {"body", R"({"list":[{"access_token":"ARRAYSECRET"}],"tokens":["LISTSECRET"]})"}},
        {{"path", "v1/form"}, {"status", 200}, {"body", "ok=1&access_token=FORMSECRET"}},
        {{"path", "v1/located"}, {"status", 201}, {"body", ""},
         {"headers", {{"Location", base + "/v1/new?token=LOCSECRET"}, {"Content-Location", "/v1/c?access_token=CLOCSECRET"}}}},
        {{"path", "v1/redirect"}, {"redirect_to", base + "/v1/landing?app_id=1&access_token=REDIRSECRET"}},
    };
    service.SetBehaviour({{"rules", rules}});
    for (const char* path : {"truncated", "trailing", "nested", "array", "form", "located", "redirect"}) {
        HttpRequest r;
        r.method = "GET";
        r.url = base + "/v1/" + path;
        ASSERT_TRUE(client->Do(r, RequestContext{}).ok()) << path;
    }
    EXPECT_EQ(service.Count("v1/landing"), 1);  // the redirect was followed, and logged

    const std::string text = LogText();
    EXPECT_EQ(Occurrences(text, "] answer "), 8) << text;
    for (const char* secret : {"TRUNCSECRET", "TRAILSECRET", "TRAIL2SECRET", "NESTSECRET", "ARRAYSECRET", "LISTSECRET",
                               "FORMSECRET", "LOCSECRET", "CLOCSECRET", "REDIRSECRET"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    // The logged objects come from the library's one writer, with its escapes.
    EXPECT_NE(text.find(R"(\u003chtml\u003e)"), std::string::npos) << text;
    EXPECT_EQ(text.find("<html>"), std::string::npos) << text;
    // The body is logged as received, not rebuilt: its member order stays.
    EXPECT_NE(text.find(R"({\"open_id\":\"o1\",\"access_token\":\"******)"), std::string::npos) << text;
}

// A service that echoes what it was sent, in free text or under a name no mask
// knows, and a redirect that carries it on: the exact values are masked anyway,
// and so are the session tokens an answer gives wherever else it repeats them.
TEST_F(LoggingFixture, SecretValuesAreMaskedWhereverTheyTurnUpAgain) {
    auto config = std::make_shared<SdkConfig>(*CurrentConfig());
    config->AppSecret = "APP-SECRET-VALUE";
    PublishConfig(config);
    auto service = StandIn::Spawn("{}");
    const std::string base = service.Base();
    const nlohmann::json rules = {
        {{"path", "v1/echo"}, {"echo", true}, {"status", 200},
         {"body", "checked {token} and {code}, see " + base + "/v1/next?tk={token}; key APP-SECRET-VALUE"},
         {"headers", {{"X-Echo", "{token}"}}}},
        {{"path", "v1/hop"}, {"echo", true}, {"redirect_to", base + "/v1/landing?t={token}"}},
        {{"path", "v1/given"}, {"status", 200},
         {"body", R"({"data":{"tvx_session_token":"GIVEN-SESSION-1"}} again: GIVEN-SESSION-1)"}},
    };
    service.SetBehaviour({{"rules", rules}});
    const std::string token = "ECHO.TOKEN/a:b=";
    const std::string query = "?app_id=1&token=" + QueryEscape(token);

    HttpRequest echo;
    echo.method = "POST";
    echo.url = base + "/v1/echo" + query;
    echo.headers.Set("Content-Type", "application/x-www-form-urlencoded");
    echo.body = "code=EXCHANGE-CODE-9&device_id=d1";
    auto echoed = client->Do(echo, RequestContext{});
    ASSERT_TRUE(echoed.ok()) << echoed.failure().Text();
    ASSERT_NE(echoed->body.find(token), std::string::npos) << echoed->body;  // the answer does hold it

    HttpRequest hop;
    hop.method = "GET";
    hop.url = base + "/v1/hop" + query;
    ASSERT_TRUE(client->Do(hop, RequestContext{}).ok());
    ASSERT_EQ(service.Stats()["requests"].back()["query"]["t"][0], token);

    HttpRequest given;
    given.method = "GET";
    given.url = base + "/v1/given";
    ASSERT_TRUE(client->Do(given, RequestContext{}).ok());

    const std::string text = LogText();
    EXPECT_EQ(Occurrences(text, "] answer "), 4) << text;
    for (const std::string& secret : {std::string("ECHO.TOKEN"), QueryEscape(token), std::string("EXCHANGE-CODE-9"),
                                     std::string("APP-SECRET-VALUE"), std::string("GIVEN-SESSION-1")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    for (const char* kept : {"/v1/next?tk=", "/v1/landing?t=", "X-Echo", "again: ", "d1"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
}

TEST(LoggingOffTest, NothingWrittenWithoutDebug) {
    auto config = std::make_shared<SdkConfig>();
    config->EnvType = kEnvTest;
    config->AppId = "0";
    config->DataFolderName = FreshFolderName();
    PublishConfig(config);
    log::InitLogging();
    HttpTimings fast;
    fast.retryInterval = std::chrono::milliseconds(10);
    SetHttpTimingsForTests(fast);
    auto service = StandIn::Spawn({{"rules", {{{"path", "*"}, {"status", 200}, {"body", "{}"}}}}});
    HttpRequest r;
    r.method = "GET";
    r.url = service.Base() + "/v1/x";
    ASSERT_TRUE(SharedHttpClient().Do(r, RequestContext{}).ok());
    auto path = log::LogFilePath();
    ASSERT_TRUE(path.ok());
    const std::string text = testing::ReadFile(*path);
    EXPECT_EQ(Occurrences(text, "] request "), 0) << text;
}

}  // namespace
}  // namespace tavorn
