#pragma once
// The library's real log file, for tests that check what the web view engine
// logs: debug logging into a data folder of this process alone.
#include <string>

namespace tavorn::testing {

// Sets logging up on first use; the whole log file of this process so far.
std::string LogText();

// How often `text` occurs in the log so far.
int LogCount(const std::string& text);

}  // namespace tavorn::testing
