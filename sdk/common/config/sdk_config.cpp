#include "sdk/common/config/sdk_config.h"

#include <atomic>
#include <string_view>

#include "sdk/common/config/config_fatal.h"
#include "sdk/common/config/config_texts.h"
#include "sdk/common/config/data_dir.h"
#include "sdk/common/config/host_pattern.h"

namespace tavorn {
namespace {

std::string_view Text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// 1 and 2 are kept, anything else (negative values included) reads as 0.
std::int32_t MapEnum(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    return (u == 1 || u == 2) ? static_cast<std::int32_t>(u) : 0;
}

// Never destroyed: workers may still read it while the process exits.
std::atomic<std::shared_ptr<const SdkConfig>>& g_current = *new std::atomic<std::shared_ptr<const SdkConfig>>();

}  // namespace

std::shared_ptr<const SdkConfig> ConvertConfig(const sdk_config* config) {
    if (!config) EndProcessForInvalidConfig(config_texts::kNullRecord);

    const std::string_view app_id = Text(config->app_id);
    if (app_id.empty()) EndProcessForInvalidConfig(config_texts::kEmptyAppId);
    // Both names become folders of the data path: one folder each, never a way out.
    if (!IsSinglePathComponent(app_id)) EndProcessForInvalidConfig(config_texts::kBadAppId);
    // It also leads the production host names, so it must not carry a host of its own.
    if (!IsHostLabel(app_id)) EndProcessForInvalidConfig(config_texts::kAppIdNotHostLabel);
    const std::string_view app_secret = Text(config->app_secret);
    if (app_secret.empty()) EndProcessForInvalidConfig(config_texts::kEmptyAppSecret);
    const std::string_view data_folder_name = Text(config->data_folder_name);
    if (data_folder_name.empty()) EndProcessForInvalidConfig(config_texts::kEmptyDataFolderName);
    if (!IsSinglePathComponent(data_folder_name)) EndProcessForInvalidConfig(config_texts::kBadDataFolderName);

    const std::string_view device_host = Text(config->device_api_host);
    const std::string_view account_host = Text(config->account_api_host);
    if (!device_host.empty() && !MatchesHostPattern(device_host))
        EndProcessForInvalidConfig(config_texts::kBadDeviceApiHost);
    if (!account_host.empty() && !MatchesHostPattern(account_host))
        EndProcessForInvalidConfig(config_texts::kBadAccountApiHost);

    auto out = std::make_shared<SdkConfig>();
    out->Debug = config->debug != 0;
    out->DeviceApiHostOverride = std::string(device_host);
    out->AccountApiHostOverride = std::string(account_host);
    out->AppSecret = std::string(app_secret);
    out->DataFolderName = std::string(data_folder_name);
    out->AppId = std::string(app_id);
    out->AccountType = MapEnum(config->account_type);
    out->EnvType = MapEnum(config->env_type);
    out->ReservedInterval = std::chrono::nanoseconds(0);
    out->TokenInspectInterval = std::chrono::milliseconds(static_cast<std::int64_t>(config->token_inspect_interval_ms));
    return out;
}

void PublishConfig(std::shared_ptr<const SdkConfig> config) { g_current.store(std::move(config)); }

std::shared_ptr<const SdkConfig> CurrentConfig() { return g_current.load(); }

std::shared_ptr<const SdkConfig> CurrentConfigOrDefault() {
    if (auto current = CurrentConfig()) return current;
    static const auto kDefault = std::make_shared<const SdkConfig>();
    return kDefault;
}

bool IsProductionEnvironment(const SdkConfig* config) {
    return !config || (config->EnvType != kEnvTest && config->EnvType != kEnvDevelopment);
}

}  // namespace tavorn
