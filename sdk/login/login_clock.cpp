#include "sdk/login/login_clock.h"

#include <mutex>
#include <utility>

#include "sdk/account/records/token_records.h"

namespace tavorn {
namespace {

std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}

std::function<std::int64_t()>& Clock() {
    // Never destroyed: nothing of the library runs at unload.
    static auto* clock = new std::function<std::int64_t()>;
    return *clock;
}

}  // namespace

std::int64_t LoginNow() {
    std::lock_guard<std::mutex> lock(ClockMutex());
    return Clock() ? Clock()() : UnixSecondsNow();
}

void SetLoginClock(std::function<std::int64_t()> clock) {
    std::lock_guard<std::mutex> lock(ClockMutex());
    Clock() = std::move(clock);
}

}  // namespace tavorn
