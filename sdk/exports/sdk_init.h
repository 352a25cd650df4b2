#pragma once
// InitSDK and SetSDKConfigs behind the C boundary.
#include "libtavorn_pc_sdk.h"

namespace tavorn {

// Publishes the converted record, then sets up logging (once per process).
void InitSdk(const sdk_config* config);
// Publishes the converted record only.
void SetSdkConfigs(const sdk_config* config);

}  // namespace tavorn
