#pragma once
// The local calendar date and clock time of an instant and their one text layout,
// shared by the log file names, the development log lines and the line an invalid
// configuration writes before the process ends.
#include <ctime>
#include <optional>
#include <string>

namespace tavorn {

// The local date and time of `time`; nothing when the system cannot convert it.
std::optional<std::tm> LocalFields(std::time_t time);

// "2024-05-01".
std::string DateText(const std::tm& fields);

// "2024-05-01", `separator`, "13:04:05".
std::string DateTimeText(const std::tm& fields, char separator);

}  // namespace tavorn
