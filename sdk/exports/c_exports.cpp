// The C functions the host calls. Each passes the start-up gate first; no exception
// crosses this boundary.
#include "libtavorn_pc_sdk.h"

#include "sdk/exports/sdk_init.h"
#include "sdk/exports/startup_gate.h"

using tavorn::Guarded;

extern "C" {

TAVORN_API void InitSDK(const sdk_config* config) { Guarded([&] { tavorn::InitSdk(config); }); }

TAVORN_API void SetSDKConfigs(const sdk_config* config) { Guarded([&] { tavorn::SetSdkConfigs(config); }); }

}  // extern "C"
