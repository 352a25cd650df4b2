#include "sdk/exports/sdk_init.h"

#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"

namespace tavorn {

void InitSdk(const sdk_config* config) {
    PublishConfig(ConvertConfig(config));
    log::InitLogging();
}

void SetSdkConfigs(const sdk_config* config) { PublishConfig(ConvertConfig(config)); }

}  // namespace tavorn
