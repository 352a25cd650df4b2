#pragma once
// The client's time limits and pauses. Production values are the defaults; tests
// shorten them so that a retried or timed-out call ends quickly.
#include <chrono>

namespace tavorn {

struct HttpTimings {
    std::chrono::milliseconds retryInterval{2000};
    std::chrono::milliseconds clientTimeout{60000};
    std::chrono::milliseconds connectTimeout{10000};  // connection and TLS handshake
    std::chrono::milliseconds asyncDeadline{120000};
};

HttpTimings CurrentHttpTimings();
// For tests only; call before the first request.
void SetHttpTimingsForTests(const HttpTimings& timings);

}  // namespace tavorn
