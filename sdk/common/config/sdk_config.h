#pragma once
// The library's configuration record, converted from the host's `sdk_config` and
// published process-wide as an immutable record.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "libtavorn_pc_sdk.h"

namespace tavorn {

// `EnvType` values.
inline constexpr std::int32_t kEnvProduction = 0;
inline constexpr std::int32_t kEnvTest = 1;
inline constexpr std::int32_t kEnvDevelopment = 2;

struct SdkConfig {
    bool Debug = false;
    std::string DeviceApiHostOverride;
    std::string AccountApiHostOverride;
    std::string AppSecret;
    std::string DataFolderName;
    std::string AppId;
    std::int32_t AccountType = 0;  // 0, 1 or 2
    std::int32_t EnvType = kEnvProduction;
    std::chrono::nanoseconds ReservedInterval{0};
    std::chrono::nanoseconds TokenInspectInterval{0};
};

// Converts the host's record; an invalid record (or a null pointer) writes one line
// to standard error and ends the process with exit status 1.
std::shared_ptr<const SdkConfig> ConvertConfig(const sdk_config* config);

// Replaces the current record whole.
void PublishConfig(std::shared_ptr<const SdkConfig> config);
// The current record, or null before the first InitSDK/SetSDKConfigs. Take it once
// per use and keep that record for the whole of the use.
std::shared_ptr<const SdkConfig> CurrentConfig();
// The current record, or a default one when none was published.
std::shared_ptr<const SdkConfig> CurrentConfigOrDefault();

// Whether the record selects the production services (no record does: production is
// the default environment).
bool IsProductionEnvironment(const SdkConfig* config);

}  // namespace tavorn
