#pragma once
// What travels with one service request besides its own fields: the moment after
// which nothing more of it may reach the network.
#include <chrono>

namespace tavorn {

using Clock = std::chrono::steady_clock;

struct RequestContext {
    Clock::time_point deadline = Clock::time_point::max();
};

}  // namespace tavorn
