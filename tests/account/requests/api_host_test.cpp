// The base address per environment, override and name check.
#include <gtest/gtest.h>

#include <memory>

#include "sdk/account/requests/api_host.h"
#include "sdk/common/config/sdk_config.h"

namespace tavorn {
namespace {

class ApiHostTest : public ::testing::Test {
protected:
    void TearDown() override { PublishConfig(nullptr); }

    static void Configure(int env, const std::string& appId, const std::string& accountOverride,
                          const std::string& deviceOverride = "") {
        auto c = std::make_shared<SdkConfig>();
        c->EnvType = env;
        c->AppId = appId;
        c->AccountApiHostOverride = accountOverride;
        c->DeviceApiHostOverride = deviceOverride;
        PublishConfig(c);
    }
};

TEST_F(ApiHostTest, WithoutConfigurationProductionHostsWithoutPrefix) {
    PublishConfig(nullptr);
    EXPECT_EQ(NewAccountApiHost()->BuildBaseUrl(false), "https://account.tavorn.example");
    EXPECT_EQ(NewDeviceApiHost()->BuildBaseUrl(false), "https://device.tavorn.example");
    EXPECT_EQ(NewAccountApiHost()->OverrideHost, "");
}

TEST_F(ApiHostTest, HostByEnvironmentAndOverride) {
    const struct {
        int env;
        const char* appId;
        const char* override;
        const char* account;
    } cases[] = {
        {kEnvProduction, "77", "", "https://77.account.tavorn.example"},
        {kEnvProduction, "", "", "https://account.tavorn.example"},
        {kEnvTest, "77", "", "https://account-test.tavorn.example"},
        {kEnvDevelopment, "77", "", "https://account-dev.tavorn.example"},
        {9, "77", "", "https://77.account.tavorn.example"},
        // An override with a scheme is used as configured, in every environment.
        {kEnvProduction, "77", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {kEnvTest, "77", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {kEnvDevelopment, "77", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        // Without one it gets the default scheme and never the application prefix.
        {kEnvProduction, "77", "svc.local:8443", "https://svc.local:8443"},
        {kEnvTest, "77", "svc.local:8443", "https://svc.local:8443"},
    };
    for (const auto& c : cases) {
        Configure(c.env, c.appId, c.override);
        EXPECT_EQ(NewAccountApiHost()->BuildBaseUrl(false), c.account) << c.env << " " << c.override;
    }
    Configure(kEnvProduction, "5", "", "http://127.0.0.1:1");
    EXPECT_EQ(NewDeviceApiHost()->BuildBaseUrl(false), "http://127.0.0.1:1");
    EXPECT_EQ(NewAccountApiHost()->BuildBaseUrl(false), "https://5.account.tavorn.example");
    Configure(kEnvTest, "5", "", "");
    EXPECT_EQ(NewDeviceApiHost()->BuildBaseUrl(false), "https://device-test.tavorn.example");
}

TEST_F(ApiHostTest, FactoriesReadTheConfigurationAtEachCall) {
    Configure(kEnvProduction, "1", "one.example:1");
    auto first = NewAccountApiHost();
    Configure(kEnvProduction, "1", "two.example:2");
    EXPECT_EQ(first->OverrideHost, "one.example:1");
    EXPECT_EQ(NewAccountApiHost()->OverrideHost, "two.example:2");
    EXPECT_TRUE(first->ProductionHost->AppIdPrefix);
    EXPECT_FALSE(first->CheckDomainResolvable);
    EXPECT_EQ(first->ProductionHost->BackupHost, "account-backup.tavorn.example");
}

TEST_F(ApiHostTest, CheckReplacesUnresolvableProductionHostByBackup) {
    const struct {
        int env;
        const char* override;
        const char* expected;
    } cases[] = {
        // Production: a name that does not resolve gives the backup, no prefix.
        {kEnvProduction, "nowhere.invalid", "https://account-backup.tavorn.example"},
        {kEnvProduction, "https://nowhere.invalid:8443", "https://account-backup.tavorn.example"},
        // Names that resolve stay, also with a port or a scheme of their own.
        {kEnvProduction, "127.0.0.1:8443", "https://127.0.0.1:8443"},
        {kEnvProduction, "http://localhost:8080", "http://localhost:8080"},
        // Test and development make no look-up.
        {kEnvTest, "nowhere.invalid", "https://nowhere.invalid"},
        {kEnvDevelopment, "nowhere.invalid", "https://nowhere.invalid"},
    };
    for (const auto& c : cases) {
        Configure(c.env, "77", c.override);
        EXPECT_EQ(NewAccountApiHost()->BuildBaseUrl(true), c.expected) << c.env << " " << c.override;
    }
    // The built-in production host with its prefix does not resolve here either.
    Configure(kEnvProduction, "77", "");
    EXPECT_EQ(NewAccountApiHost()->BuildBaseUrl(true), "https://account-backup.tavorn.example");
    Configure(kEnvTest, "77", "");
    EXPECT_EQ(NewAccountApiHost()->BuildBaseUrl(true), "https://account-test.tavorn.example");
}

TEST_F(ApiHostTest, HostResolves) {
    HostResolution local = HostResolves("localhost");
    EXPECT_TRUE(local.resolves);
    EXPECT_FALSE(local.error);
    EXPECT_TRUE(HostResolves("127.0.0.1").resolves);

    HostResolution missing = HostResolves("nowhere.invalid");
    EXPECT_FALSE(missing.resolves);
    ASSERT_TRUE(missing.error);
    EXPECT_NE(missing.error->Code().value(), 0);
    EXPECT_NE(missing.error->Text().find("nowhere.invalid"), std::string::npos);
}

}  // namespace
}  // namespace tavorn
