/* The host interface of libtavorn_pc_sdk.dll. Valid C and C++. */
#ifndef LIBTAVORN_PC_SDK_H
#define LIBTAVORN_PC_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(LIBTAVORN_PC_SDK_BUILD)
#define TAVORN_API __declspec(dllexport)
#else
#define TAVORN_API __declspec(dllimport)
#endif

/* The configuration passed to InitSDK and SetSDKConfigs. Null strings read as empty;
 * app_id, app_secret and data_folder_name are required. */
typedef struct sdk_config {
    uint8_t debug;
    const char* device_api_host;
    const char* account_api_host;
    const char* data_folder_name;
    const char* app_secret;
    const char* app_id;
    int32_t account_type;
    int32_t env_type;
    int32_t token_inspect_interval_ms;
} sdk_config;

/* Installs the configuration and sets up logging (once per process). An invalid
 * record ends the process with exit status 1. */
TAVORN_API void InitSDK(const sdk_config* config);
/* Replaces the configuration; logging is left as it is. */
TAVORN_API void SetSDKConfigs(const sdk_config* config);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define TAVORN_STATIC_ASSERT static_assert
#else
#define TAVORN_STATIC_ASSERT _Static_assert
#endif
TAVORN_STATIC_ASSERT(sizeof(void*) == 8, "libtavorn_pc_sdk is 64-bit only");
TAVORN_STATIC_ASSERT(sizeof(sdk_config) == 64, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, device_api_host) == 8, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, account_api_host) == 16, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, data_folder_name) == 24, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, app_secret) == 32, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, app_id) == 40, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, account_type) == 48, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, env_type) == 52, "sdk_config layout");
TAVORN_STATIC_ASSERT(offsetof(sdk_config, token_inspect_interval_ms) == 56, "sdk_config layout");

#endif
