#pragma once
// A monitor's work area, or margins in the same form: edges in 96-DPI units.
#include <cstdint>

namespace tavorn {

struct WorkArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool operator==(const WorkArea&) const = default;
};

}  // namespace tavorn
