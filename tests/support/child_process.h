#pragma once
// Runs a program of the build's bin folder as a child process and collects what it
// printed and how it ended.
#include <string>
#include <vector>

namespace tavorn::testing {

struct ChildResult {
    unsigned long exit_code = 0;
    std::string out;
    std::string err;
};

// `program` is a file name in the bin folder (e.g. "sdk_host.exe"). Waits at most
// `timeout_ms`; a child still running then is terminated and reported with exit 259.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     unsigned long timeout_ms = 60000);

// The same for a program anywhere, given by its full path, started in
// `working_dir` (the caller's own when empty).
ChildResult RunProgram(const std::string& exe_path, const std::vector<std::string>& args,
                       const std::string& working_dir = "", unsigned long timeout_ms = 60000);

// The folder the test program runs from (where the DLL and the helpers are).
std::string BinDir();

}  // namespace tavorn::testing
