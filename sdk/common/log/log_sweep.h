#pragma once
// Deletes dated log files older than 30 days from the log folder and below it.
#include <ctime>
#include <string>
#include <string_view>

namespace tavorn::log {

inline constexpr int kKeepDays = 30;

// Now, as local wall-clock time, moved back by 30 calendar days.
std::time_t SweepCutoff(std::time_t now);

// Walks `folder` depth first in byte order of names within each folder and deletes
// every "<date>.log" whose date (midnight UTC) lies before `cutoff`, except files named
// `current_name`. The walk ends at an unreadable folder, at a ".log" name that is not a
// date, or at a failed deletion. Folder links are not followed.
void SweepLogFolder(const std::string& folder, const std::string& current_name, std::time_t cutoff);

// Runs the sweep once on a worker thread of its own and returns at once.
void StartLogSweep(const std::string& folder, const std::string& current_name);

}  // namespace tavorn::log
