#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "sdk/common/config/host_pattern.h"
#include "sdk/common/config/sdk_config.h"

namespace tavorn {
namespace {

sdk_config ValidRecord() {
    sdk_config c{};
    c.app_id = "1001";
    c.app_secret = "s3cret";
    c.data_folder_name = "Game";
    return c;
}

TEST(ConvertConfig, CopiesTextsAndFlags) {
    std::string device = "device.example.test:8443";
    std::string account = "https://account.example.test";
    std::string secret = "s3cret";
    sdk_config c = ValidRecord();
    c.debug = 7;
    c.device_api_host = device.c_str();
    c.account_api_host = account.c_str();
    c.app_secret = secret.c_str();
    auto cfg = ConvertConfig(&c);
    // The record must not keep pointers into the host's memory.
    device.assign(device.size(), 'x');
    account.assign(account.size(), 'x');
    secret.assign(secret.size(), 'x');

    ASSERT_TRUE(cfg);
    EXPECT_TRUE(cfg->Debug);
    EXPECT_EQ(cfg->DeviceApiHostOverride, "device.example.test:8443");
    EXPECT_EQ(cfg->AccountApiHostOverride, "https://account.example.test");
    EXPECT_EQ(cfg->AppSecret, "s3cret");
    EXPECT_EQ(cfg->DataFolderName, "Game");
    EXPECT_EQ(cfg->AppId, "1001");
    EXPECT_EQ(cfg->ReservedInterval, std::chrono::nanoseconds(0));
}

TEST(ConvertConfig, NullOrEmptyHostsAreNotChecked) {
    sdk_config c = ValidRecord();
    c.device_api_host = nullptr;
    c.account_api_host = "";
    auto cfg = ConvertConfig(&c);
    ASSERT_TRUE(cfg);
    EXPECT_FALSE(cfg->Debug);
    EXPECT_EQ(cfg->DeviceApiHostOverride, "");
    EXPECT_EQ(cfg->AccountApiHostOverride, "");
}

TEST(ConvertConfig, MapsEnumerationsKeepingOnlyOneAndTwo) {
    struct Case {
        std::int32_t in;
        std::int32_t out;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {-2, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const auto& k : cases) {
        sdk_config c = ValidRecord();
        c.env_type = k.in;
        c.account_type = k.in;
        auto cfg = ConvertConfig(&c);
        EXPECT_EQ(cfg->EnvType, k.out) << "env_type " << k.in;
        EXPECT_EQ(cfg->AccountType, k.out) << "account_type " << k.in;
    }
}

TEST(ConvertConfig, InspectIntervalIsSignedMilliseconds) {
    using std::chrono::nanoseconds;
    struct Case {
        std::int32_t ms;
        nanoseconds want;
    } cases[] = {
        {0, nanoseconds(0)},
        {-1, nanoseconds(-1'000'000)},
        {3'600'000, nanoseconds(3'600'000'000'000LL)},
        // Must not overflow in 32 bits.
        {INT32_MAX, nanoseconds(static_cast<std::int64_t>(INT32_MAX) * 1'000'000)},
        {INT32_MIN, nanoseconds(static_cast<std::int64_t>(INT32_MIN) * 1'000'000)},
    };
    for (const auto& k : cases) {
        sdk_config c = ValidRecord();
        c.token_inspect_interval_ms = k.ms;
        EXPECT_EQ(ConvertConfig(&c)->TokenInspectInterval, k.want) << k.ms;
    }
}

TEST(ConvertConfig, WorksBeforeThePatternWasCompiled) {
    // The conversion may be reached before start-up compiled the pattern.
    sdk_config c = ValidRecord();
    c.device_api_host = "127.0.0.1:9000";
    EXPECT_EQ(ConvertConfig(&c)->DeviceApiHostOverride, "127.0.0.1:9000");
    InitHostPattern();
    InitHostPattern();
    EXPECT_TRUE(MatchesHostPattern("127.0.0.1:9000"));
}

}  // namespace
}  // namespace tavorn
