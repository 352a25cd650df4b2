// Time from LoadLibrary to the first export returning (target: under 20 ms).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench.h"
#include "libtavorn_pc_sdk.h"

namespace {

void Run() {
    sdk_config config{};
    config.app_id = "1001";
    config.app_secret = "bench-secret";
    config.data_folder_name = "TavornBench";
    config.env_type = 1;

    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        HMODULE m = LoadLibraryW(L"libtavorn_pc_sdk.dll");
        if (!m) {
            std::printf("cannot load libtavorn_pc_sdk.dll\n");
            return;
        }
        auto set = reinterpret_cast<void (*)(const sdk_config*)>(
            reinterpret_cast<void*>(GetProcAddress(m, "SetSDKConfigs")));
        set(&config);
        ms.push_back(tavorn::bench::SecondsSince(start) * 1000.0);
        FreeLibrary(m);
        Sleep(20);  // let the initialisation thread drop its module reference
    }
    std::sort(ms.begin(), ms.end());
    std::printf("load-to-first-export: median %.2f ms, worst %.2f ms over %zu loads (target < 20 ms)\n",
                ms[ms.size() / 2], ms.back(), ms.size());
}

tavorn::bench::Register reg("load", Run);

}  // namespace
