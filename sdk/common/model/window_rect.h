#pragma once
// The login window's position and size as the host passes them, in 96-DPI units.
#include <cstdint>

namespace tavorn {

struct WindowRect {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool operator==(const WindowRect&) const = default;
};

}  // namespace tavorn
