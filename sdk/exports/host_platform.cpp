#include "sdk/exports/host_platform.h"

#include <array>

namespace tavorn {
namespace {

constexpr std::array<Platform, 12> kByHostValue = {0, 1, 0, 3, 4, 5, 6, 7, 8, 0, 10, 11};

}  // namespace

Platform PlatformFromHost(std::int32_t host_value) noexcept {
    const auto index = static_cast<std::uint32_t>(host_value);
    return index < kByHostValue.size() ? kByHostValue[index] : 0;
}

}  // namespace tavorn
