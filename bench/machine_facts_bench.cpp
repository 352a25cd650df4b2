// What one device request pays for its machine facts (four WMI sequences, the
// adapter listing, the host name) and what the client-information header pays
// for its host name and locale texts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "sdk/account/machine_facts/device_info.h"
#include "sdk/account/machine_facts/machine_facts.h"
#include "sdk/window/locale_names.h"

namespace {

template <class Fn>
void Measure(const char* label, int rounds, Fn fn) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        ms.push_back(tavorn::bench::SecondsSince(start) * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.3f ms, worst %.3f ms over %d calls\n", label, ms[ms.size() / 2], ms.back(), rounds);
}

void Run() {
    // Device requests collect on a worker of their own; so does this.
    std::thread worker([] {
        Measure("collectDeviceInfo", 20, [] { (void)tavorn::collectDeviceInfo(); });
        Measure("client-information texts", 200, [] {
            (void)tavorn::hostNameOrPc();
            (void)tavorn::queryLocaleNameB();
            (void)tavorn::queryLocaleNameA();
        });
    });
    worker.join();
}

tavorn::bench::Register reg("machine-facts", Run);

}  // namespace
