#pragma once
// The wall clock the login flows read, in whole Unix seconds; tests set their own.
#include <cstdint>
#include <functional>

namespace tavorn {

std::int64_t LoginNow();

// An empty function goes back to the system clock.
void SetLoginClock(std::function<std::int64_t()> clock);

}  // namespace tavorn
