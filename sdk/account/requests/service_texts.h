#pragma once
// The contract with the account and device services: host names, paths, parameter
// and header names. The stand-in services read this file, so every value stays a
// plain `inline constexpr std::string_view kName = "value";` on one line.
#include <string_view>

namespace tavorn::service {

// Hosts of the account service.
inline constexpr std::string_view kAccountTestHost = "account-test.tavorn.example";
inline constexpr std::string_view kAccountDevHost = "account-dev.tavorn.example";
inline constexpr std::string_view kAccountProductionHost = "account.tavorn.example";
inline constexpr std::string_view kAccountBackupHost = "account-backup.tavorn.example";

// Hosts of the device service.
inline constexpr std::string_view kDeviceTestHost = "device-test.tavorn.example";
inline constexpr std::string_view kDeviceDevHost = "device-dev.tavorn.example";
inline constexpr std::string_view kDeviceProductionHost = "device.tavorn.example";
inline constexpr std::string_view kDeviceBackupHost = "device-backup.tavorn.example";

inline constexpr std::string_view kDefaultScheme = "https://";

// Paths, appended to the base address after a "/".
inline constexpr std::string_view kDeviceRegisterPath = "v1/device/register";
inline constexpr std::string_view kDeviceRefreshPath = "v1/device/refresh";
inline constexpr std::string_view kLoginPagePath = "v1/login";
inline constexpr std::string_view kTokenCheckPath = "v1/token/check";
inline constexpr std::string_view kSessionExchangePath = "v1/session/exchange";
inline constexpr std::string_view kProfilePath = "v1/user/profile";

// Parameters of the device requests.
inline constexpr std::string_view kAppIdParam = "app_id";
inline constexpr std::string_view kDeviceDataParam = "data";
inline constexpr std::string_view kDeviceIdParam = "device_id";

// Parameters of the account requests.
inline constexpr std::string_view kTokenCheckParam = "token";
inline constexpr std::string_view kProfileTokenParam = "access_token";
inline constexpr std::string_view kExchangeCodeParam = "code";
inline constexpr std::string_view kExchangeDeviceIdParam = "device_id";

// The login page's query and the address that ends a login (12 characters).
inline constexpr std::string_view kLoginPromptParam = "prompt";
inline constexpr std::string_view kLoginPromptValue = "login";
inline constexpr std::string_view kLoginLocaleParam = "locale";
inline constexpr std::string_view kLoginClientParam = "client";
inline constexpr std::string_view kLoginClientValue = "pc";
inline constexpr std::string_view kLoginResponseTypeParam = "response_type";
inline constexpr std::string_view kLoginAppParam = "app_id";
inline constexpr std::string_view kLoginPlatformParam = "platform";
inline constexpr std::string_view kLoginDisplayParam = "display";
inline constexpr std::string_view kEndOfLoginPrefix = "tavorn-cb://";
inline constexpr std::string_view kRedirectTokenParam = "access_token";
inline constexpr std::string_view kRedirectErrorParam = "error";
inline constexpr std::string_view kRedirectUserBanValue = "user_banned";

// Headers. The client information is the format below filled with, in order: the
// client name, the library version, the host name, the system name, the locale name,
// the region code and an extension text (empty).
inline constexpr std::string_view kSignatureHeader = "X-Tavorn-Signature";
inline constexpr std::string_view kSignaturePrefix = "hmac-sha256=";
inline constexpr std::string_view kClientInfoHeader = "X-Tavorn-Client-Info";
inline constexpr std::string_view kClientInfoFormat = "%s/%s (host=%s; os=%s; locale=%s; region=%s)%s";
inline constexpr std::string_view kClientInfoName = "tavorn-pc-sdk";
inline constexpr std::string_view kClientInfoSystem = "windows";

}  // namespace tavorn::service
