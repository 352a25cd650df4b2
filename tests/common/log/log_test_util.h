#pragma once
// Reading log files back in the log tests.
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tavorn::log::testing_util {

inline std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(tavorn::testing::ReadFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every line as JSON; a line that does not parse comes back discarded.
inline std::vector<nlohmann::ordered_json> JsonLines(const std::string& path) {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& line : Lines(path)) out.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    return out;
}

}  // namespace tavorn::log::testing_util

#include <cstdlib>
#include <ctime>

namespace tavorn::log::testing_util {

// Puts the C runtime's local time into another zone ("JST-9", "EST5EDT") for a while.
class ScopedZone {
public:
    explicit ScopedZone(const std::string& tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        _putenv(("TZ=" + tz).c_str());
        _tzset();
    }
    ~ScopedZone() {
        _putenv(("TZ=" + (had_ ? old_ : std::string())).c_str());
        _tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

inline const char* const kZones[] = {"UTC0", "JST-9", "EST5EDT", "NPT-5:45"};

}  // namespace tavorn::log::testing_util
