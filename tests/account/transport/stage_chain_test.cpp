// The stage chain over a scripted transport: attempts, pauses, host switch.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include <functional>
#include <mutex>
#include <vector>

#include "sdk/account/transport/cookie_jar.h"
#include "sdk/account/transport/http_client.h"
#include "sdk/account/transport/http_stages.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/net_errors.h"
#include "sdk/account/transport/winhttp_transport.h"
#include "sdk/common/config/sdk_config.h"

namespace tavorn {
namespace {

using Script = std::function<Result<HttpResponse>(const HttpRequest&)>;

class ScriptedTransport : public HttpTransport {
public:
    explicit ScriptedTransport(Script script) : script_(std::move(script)) {}
    Result<HttpResponse> Send(const HttpRequest& request) override {
        {
            std::lock_guard g(lock_);
            urls_.push_back(request.url);
        }
        return script_(request);
    }
    std::vector<std::string> Urls() {
        std::lock_guard g(lock_);
        return urls_;
    }

private:
    Script script_;
    std::mutex lock_;
    std::vector<std::string> urls_;
};

Result<HttpResponse> Status(int status) {
    HttpResponse a;
    a.status = status;
    a.body = std::to_string(status);
    return a;
}

void UseEnv(int env) {
    auto config = std::make_shared<SdkConfig>();
    config->EnvType = env;
    PublishConfig(config);
}

struct ChainFixture : ::testing::Test {
    void SetUp() override {
        HttpTimings fast;
        fast.retryInterval = std::chrono::milliseconds(1);
        SetHttpTimingsForTests(fast);
    }

    // Sends one request built for a service with a backup host.
    Result<HttpResponse> Run(Script script, bool withHost = true) {
        transport = std::make_shared<ScriptedTransport>(std::move(script));
        auto jar = std::make_shared<CookieJar>();
        HttpClient client(std::make_shared<StageChain>(DefaultStages(jar), transport), jar);
        HttpRequest request;
        request.method = "GET";
        request.url = "https://main.test/v1/x?a=1";
        if (withHost) request.backupHost = "backup.test";
        return client.Do(request, RequestContext{});
    }

    int CountTo(const std::string& host) {
        int n = 0;
        for (const auto& u : transport->Urls()) n += u.find("://" + host + "/") != std::string::npos;
        return n;
    }

    std::shared_ptr<ScriptedTransport> transport;
};

Script Fails(unsigned long code) {
    return [code](const HttpRequest&) -> Result<HttpResponse> { return WinHttpFailure(code, "test"); };
}

TEST_F(ChainFixture, AttemptsByAnswer) {
    UseEnv(kEnvProduction);
    struct Case {
        int status;
        int attempts;
    } cases[] = {{503, 4}, {500, 4}, {599, 4}, {404, 1}, {200, 1}, {302, 1}, {499, 1}, {600, 1}};
    for (const auto& c : cases) {
        auto result = Run([&](const HttpRequest&) { return Status(c.status); });
        ASSERT_TRUE(result.ok()) << c.status;
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(CountTo("main.test"), c.attempts) << c.status;
        EXPECT_EQ(CountTo("backup.test"), 0) << "a status never switches";
    }
}

TEST_F(ChainFixture, RecoversOnALaterAttempt) {
    UseEnv(kEnvProduction);
    int calls = 0;
    auto result = Run([&](const HttpRequest&) { return ++calls < 3 ? Status(502) : Status(200); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(calls, 3);
}

TEST_F(ChainFixture, SwitchByErrorAndEnvironment) {
    struct Case {
        unsigned long code;
        int env;
        int onMain;
        int onBackup;
    } cases[] = {
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, kEnvProduction, 4, 4},
        {ERROR_WINHTTP_TIMEOUT, kEnvProduction, 4, 4},
        {ERROR_WINHTTP_CANNOT_CONNECT, kEnvProduction, 4, 0},    // refused: retried, not switched
        {ERROR_WINHTTP_CONNECTION_ERROR, kEnvProduction, 4, 0},  // reset
        {ERROR_WINHTTP_SECURE_FAILURE, kEnvProduction, 1, 0},    // a certificate: neither
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, kEnvProduction, 1, 0},
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, kEnvTest, 4, 0},
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, kEnvDevelopment, 4, 0},
        {ERROR_WINHTTP_TIMEOUT, kEnvDevelopment, 4, 0},
    };
    for (const auto& c : cases) {
        UseEnv(c.env);
        auto result = Run(Fails(c.code));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(NetworkCode(result.failure()), int(c.code));
        EXPECT_EQ(CountTo("main.test"), c.onMain) << c.code << " env " << c.env;
        EXPECT_EQ(CountTo("backup.test"), c.onBackup) << c.code << " env " << c.env;
    }
}

TEST_F(ChainFixture, NoConfigurationCountsAsProduction) {
    PublishConfig(nullptr);
    auto result = Run(Fails(ERROR_WINHTTP_NAME_NOT_RESOLVED));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(CountTo("backup.test"), 4);
}

TEST_F(ChainFixture, BackupAnswersAfterSwitch) {
    UseEnv(kEnvProduction);
    auto result = Run([](const HttpRequest& r) -> Result<HttpResponse> {
        if (r.url.find("://main.test/") != std::string::npos)
            return WinHttpFailure(ERROR_WINHTTP_NAME_NOT_RESOLVED, "test");
        EXPECT_EQ(r.url, "https://backup.test/v1/x?a=1");  // path and query stay
        return Status(200);
    });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(CountTo("main.test"), 4);
    EXPECT_EQ(CountTo("backup.test"), 1);
}

TEST_F(ChainFixture, WithoutHostRecordNoSwitch) {
    UseEnv(kEnvProduction);
    auto result = Run(Fails(ERROR_WINHTTP_NAME_NOT_RESOLVED), /*withHost=*/false);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(CountTo("main.test"), 4);
    EXPECT_EQ(CountTo("backup.test"), 0);
}

TEST(NetErrorsTest, WrappedCodesAreFound) {
    const Failure wrapped = Failure::Wrap("send", WinHttpFailure(ERROR_WINHTTP_NAME_NOT_RESOLVED, "connect"));
    EXPECT_TRUE(shouldSwitchHost(wrapped));
    EXPECT_TRUE(isRetryableError(wrapped));
    EXPECT_FALSE(shouldSwitchHost(Failure("no code")));
    EXPECT_FALSE(isRetryableError(Failure("no code")));
}

}  // namespace
}  // namespace tavorn
