#pragma once
// The integer identifying an account platform in every token and profile record.
#include <cstdint>

namespace tavorn {

using Platform = std::int32_t;

}  // namespace tavorn
