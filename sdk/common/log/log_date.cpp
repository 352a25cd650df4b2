#include "sdk/common/log/log_date.h"

#include "sdk/common/model/civil_date.h"
#include "sdk/common/model/local_time.h"

namespace tavorn::log {
namespace {

bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string FormatLogDate(std::time_t now) {
    const auto local = LocalFields(now);
    return local ? DateText(*local) : std::string();
}

std::optional<std::time_t> ParseLogDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return static_cast<std::time_t>(DaysFromCivil(year, month, day) * 86400);
}

}  // namespace tavorn::log
