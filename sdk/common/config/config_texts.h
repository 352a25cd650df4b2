#pragma once
// Fixed texts of the configuration and data-folder code.
#include <cstddef>
#include <string_view>

namespace tavorn::config_texts {

// Lines written to standard error before an invalid configuration ends the process.
inline constexpr std::string_view kNullRecord = "invalid SDK configuration: no configuration record was passed";
inline constexpr std::string_view kEmptyAppId = "invalid SDK configuration: app_id is empty";
inline constexpr std::string_view kEmptyAppSecret = "invalid SDK configuration: app_secret is empty";
inline constexpr std::string_view kEmptyDataFolderName = "invalid SDK configuration: data_folder_name is empty";
inline constexpr std::string_view kBadDeviceApiHost =
    "invalid SDK configuration: device_api_host is not a valid host";
inline constexpr std::string_view kBadAccountApiHost =
    "invalid SDK configuration: account_api_host is not a valid host";

// A host name or IPv4 address, an optional port, an optional http/https scheme, and
// nothing else. The last label of a name must start with a letter, so an out-of-range
// dotted quad is not taken for a name.
inline constexpr const char* kHostPattern =
    R"(^(https?://)?)"
    R"(((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3})"
    R"(|(([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\.)*[a-z]([a-z0-9-]{0,61}[a-z0-9])?)))"
    R"((:[0-9]{1,5})?$)";
// Scheme, a 253-character name and a port fit well within this.
inline constexpr std::size_t kMaxHostTextLength = 300;

// The per-user application-data folder that holds the data folder.
inline constexpr std::wstring_view kBaseFolderVariable = L"LOCALAPPDATA";
inline constexpr std::string_view kBaseFolderVariableName = "LOCALAPPDATA";
inline constexpr std::string_view kDefaultDataFolderName = "QJ";
inline constexpr std::string_view kDefaultAppId = "0";

inline constexpr std::string_view kBaseFolderMissing = "environment variable LOCALAPPDATA is unset or empty";
inline constexpr std::string_view kCreateFolderFailed = "cannot create folder ";
inline constexpr std::string_view kCreateFileFailed = "cannot create file ";

}  // namespace tavorn::config_texts
