// The C functions the host calls. Each passes the start-up gate first; no exception
// crosses this boundary.
#include "libtavorn_pc_sdk.h"

#include "sdk/exports/host_exports.h"
#include "sdk/exports/sdk_init.h"
#include "sdk/exports/startup_gate.h"

using tavorn::Guarded;

extern "C" {

TAVORN_API void InitSDK(const sdk_config* config) { Guarded([&] { tavorn::InitSdk(config); }); }

TAVORN_API void SetSDKConfigs(const sdk_config* config) { Guarded([&] { tavorn::SetSdkConfigs(config); }); }

TAVORN_API void Login(const login_params* params, login_callback on_result, window_closed_callback on_window_closed) {
    Guarded([&] { tavorn::host::Login(params, on_result, on_window_closed); });
}

TAVORN_API void Logout(logout_callback on_result) { Guarded([&] { tavorn::host::Logout(on_result); }); }

TAVORN_API void RestoreLogin(login_callback on_result) { Guarded([&] { tavorn::host::RestoreLogin(on_result); }); }

TAVORN_API void GetLastLoginRecord(login_callback on_result) {
    Guarded([&] { tavorn::host::GetLastLoginRecord(on_result); });
}

TAVORN_API void GetUserInfo(user_info_callback on_result) { Guarded([&] { tavorn::host::GetUserInfo(on_result); }); }

TAVORN_API void ExchangeTVXToken(const char* token, exchange_callback on_result) {
    Guarded([&] { tavorn::host::ExchangeTVXToken(token, on_result); });
}

}  // extern "C"
