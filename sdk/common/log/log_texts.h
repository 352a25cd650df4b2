#pragma once
// The fixed texts of logging: folder and file names, layouts, keys and level names.
#include <string_view>

namespace tavorn::log::texts {

inline constexpr std::string_view kLogFolder = "Logs";
// Log file names are the local date as YYYY-MM-DD plus the suffix, e.g. "2024-05-01.log".
inline constexpr std::string_view kLogSuffix = ".log";
inline constexpr std::string_view kFolderError = "cannot prepare the log folder";

// Development time stamps: local time, milliseconds and the zone offset ("Z" for UTC),
// e.g. "2024-05-01T13:04:05.123+0200".
inline constexpr std::string_view kUtcZone = "Z";

// Production keys, written in this order; the stack trace only on error lines.
inline constexpr std::string_view kLevelKey = "level";
inline constexpr std::string_view kTimeKey = "ts";
inline constexpr std::string_view kCallerKey = "caller";
inline constexpr std::string_view kMessageKey = "msg";
inline constexpr std::string_view kStackKey = "stacktrace";

inline constexpr std::string_view kDebugUpper = "DEBUG";
inline constexpr std::string_view kInfoUpper = "INFO";
inline constexpr std::string_view kWarnUpper = "WARN";
inline constexpr std::string_view kErrorUpper = "ERROR";
inline constexpr std::string_view kDebugLower = "debug";
inline constexpr std::string_view kInfoLower = "info";
inline constexpr std::string_view kWarnLower = "warn";
inline constexpr std::string_view kErrorLower = "error";

// The logging library's own failures, written to the same file.
inline constexpr std::string_view kInternalErrorPrefix = "logger error: ";
inline constexpr std::string_view kWriteFailed = "writing the log file failed";
inline constexpr std::string_view kOpenFailed = "cannot open the log file";

// A frame of a stack trace: module file name and offset, e.g. "libtavorn_pc_sdk.dll+0x1a2b".
inline constexpr std::string_view kUnknownModule = "?";

}  // namespace tavorn::log::texts
