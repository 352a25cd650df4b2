#pragma once
// How an invalid configuration ends the process.
#include <string_view>

namespace tavorn {

// Writes "<local date and time> <message>" as one line to standard error, then
// terminates the whole process, the host included, with exit status 1.
[[noreturn]] void EndProcessForInvalidConfig(std::string_view message);

}  // namespace tavorn
