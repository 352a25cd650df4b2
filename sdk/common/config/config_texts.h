#pragma once
// Fixed texts of the configuration and data-folder code.
#include <cstddef>
#include <string_view>

namespace tavorn::config_texts {

// Lines written to standard error before an invalid configuration ends the process.
inline constexpr std::string_view kNullRecord = "invalid SDK configuration: no configuration record was passed";
inline constexpr std::string_view kEmptyAppId = "invalid SDK configuration: app_id is empty";
inline constexpr std::string_view kBadAppId =
    "invalid SDK configuration: app_id must be a single folder name (no separator, drive, device "
    "name, control character or any of < > \" | ? *, and no trailing dot or space)";
inline constexpr std::string_view kAppIdNotHostLabel =
    "invalid SDK configuration: app_id must be one host label (letters, digits and inner hyphens)";
inline constexpr std::string_view kEmptyAppSecret = "invalid SDK configuration: app_secret is empty";
inline constexpr std::string_view kEmptyDataFolderName = "invalid SDK configuration: data_folder_name is empty";
inline constexpr std::string_view kBadDataFolderName =
    "invalid SDK configuration: data_folder_name must be a single folder name (no separator, drive, device "
    "name, control character or any of < > \" | ? *, and no trailing dot or space)";
inline constexpr std::string_view kBadDeviceApiHost =
    "invalid SDK configuration: device_api_host is not a valid host";
inline constexpr std::string_view kBadAccountApiHost =
    "invalid SDK configuration: account_api_host is not a valid host";

// A host name or IPv4 address, an optional port, an optional http/https scheme, and
// nothing else. The last label of a name must start with a letter, so an out-of-range
// dotted quad is not taken for a name. The port is 1 to 65535 in at most five digits
// (leading zeros allowed), as the address parser takes it.
inline constexpr const char* kHostPattern =
    R"(^(https?://)?)"
    R"(((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3})"
    R"(|(([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\.)*[a-z]([a-z0-9-]{0,61}[a-z0-9])?)))"
    R"((:(0{0,4}[1-9]|0{0,3}[1-9][0-9]|0{0,2}[1-9][0-9]{2}|0?[1-9][0-9]{3})"
    R"(|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]))?$)";
// Scheme, a 253-character name and a port fit well within this.
inline constexpr std::size_t kMaxHostTextLength = 300;

// The per-user application-data folder that holds the data folder.
inline constexpr std::wstring_view kBaseFolderVariable = L"LOCALAPPDATA";
inline constexpr std::string_view kDefaultDataFolderName = "QJ";
inline constexpr std::string_view kDefaultAppId = "0";

inline constexpr std::string_view kBaseFolderMissing = "environment variable LOCALAPPDATA is unset or empty";
inline constexpr std::string_view kCreateFolderFailed = "cannot create folder ";
inline constexpr std::string_view kCreateFileFailed = "cannot create file ";

}  // namespace tavorn::config_texts
