#include "sdk/account/transport/http_timings.h"

#include <mutex>

namespace tavorn {
namespace {

std::mutex& TimingsLock() {
    static std::mutex lock;
    return lock;
}

HttpTimings& Timings() {
    static HttpTimings timings;
    return timings;
}

}  // namespace

HttpTimings CurrentHttpTimings() {
    std::lock_guard guard(TimingsLock());
    return Timings();
}

void SetHttpTimingsForTests(const HttpTimings& timings) {
    std::lock_guard guard(TimingsLock());
    Timings() = timings;
}

}  // namespace tavorn
