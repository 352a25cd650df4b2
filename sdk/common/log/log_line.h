#pragma once
// Builds the text of one log line in either preset. Pure functions, so the layouts
// can be checked without a file.
#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "sdk/common/log/log.h"

namespace tavorn::log {

enum class Preset { kDevelopment, kProduction };

struct LineFields {
    Level level = Level::kInfo;
    std::chrono::system_clock::time_point time;
    std::string_view caller;  // "file.cpp:12", or empty when unknown
    std::string_view message;
    std::string_view stack;  // frames separated by '\n', or empty
};

// "[tag] message".
std::string LineText(std::string_view tag, std::string_view message);

// The file name after the last '/' or '\', then ':' and the line.
std::string ShortCaller(std::string_view file, unsigned line);

// Whether the preset adds a stack trace to lines of this level.
bool WantsStack(Preset preset, Level level);

// Appends the whole line with its line feed (and, in development, the stack lines).
void AppendLine(Preset preset, const LineFields& fields, std::string& out);

// Local time "2024-05-01T13:04:05.123+0200".
std::string LocalIsoTime(std::chrono::system_clock::time_point time);

}  // namespace tavorn::log
