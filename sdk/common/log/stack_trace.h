#pragma once
// The return addresses of the calling thread as "module+0xoffset", one per line.
#include <string>

namespace tavorn::log {

// `skip` leaves out that many of the innermost frames above the caller's own.
std::string CaptureStackTrace(unsigned skip);

}  // namespace tavorn::log
