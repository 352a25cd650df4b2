#pragma once
// The date in log file names: the layout "YYYY-MM-DD", written from the local date and
// read back as midnight UTC.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tavorn::log {

// The local date of `now`.
std::string FormatLogDate(std::time_t now);
// Seconds since the epoch of that date's midnight UTC; nothing unless the text is
// exactly a valid date in the layout.
std::optional<std::time_t> ParseLogDate(std::string_view text);

}  // namespace tavorn::log
