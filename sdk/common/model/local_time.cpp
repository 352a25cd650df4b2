#include "sdk/common/model/local_time.h"

#include <cstdio>

namespace tavorn {

std::optional<std::tm> LocalFields(std::time_t time) {
    std::tm local{};
    const __time64_t t = time;
    if (_localtime64_s(&local, &t) != 0) return std::nullopt;
    return local;
}

std::string DateText(const std::tm& fields) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
    return buf;
}

std::string DateTimeText(const std::tm& fields, char separator) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d:%02d", separator, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return DateText(fields) + buf;
}

}  // namespace tavorn
