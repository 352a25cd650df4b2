#pragma once
// The host's platform number as the library's platform.
#include <cstdint>

#include "sdk/common/model/platform.h"

namespace tavorn {

// Read as unsigned, so a negative number counts as one above the table; numbers
// with no web login, and any above the table, become 0.
Platform PlatformFromHost(std::int32_t host_value) noexcept;

}  // namespace tavorn
