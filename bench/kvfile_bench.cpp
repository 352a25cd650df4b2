// The key/value file on its own: open + one read + close beside its floor (open the
// file, read its bytes, close), and durable commits per second, with a store the
// size the library keeps (two protected records).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "bench/file_floor.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/store/kvfile/kv_file.h"

namespace {

std::string BenchPath() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return tavorn::Narrow(base) + "tavorn-kvfile-bench-" + std::to_string(GetCurrentProcessId()) + ".db";
}

void Run() {
    const std::string path = BenchPath();
    {
        auto store = tavorn::kv::Open(path);
        if (!store) {
            std::printf("cannot open %s: %s\n", path.c_str(), store.failure().Text().c_str());
            return;
        }
        tavorn::Status s = tavorn::kv::Update(**store, [](tavorn::kv::Transaction& tx) -> tavorn::Status {
            auto b = tx.CreateBucketIfNotExists("bench");
            if (tavorn::Status put = (*b)->Put("login", std::string(1800, 'l')); !put) return put;
            return (*b)->Put("device", std::string(300, 'd'));
        });
        if (!s) {
            std::printf("cannot write: %s\n", s.failure().Text().c_str());
            return;
        }
    }

    std::vector<double> us, floor_us;
    for (int i = 0; i < 200; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto store = tavorn::kv::Open(path);
        tavorn::Status s = tavorn::kv::View(**store, [](tavorn::kv::Transaction& tx) -> tavorn::Status {
            auto v = tx.GetBucket("bench")->Get("login");
            return v.ok() ? tavorn::Status{} : tavorn::Status(v.failure());
        });
        (void)(*store)->Close();
        us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (!s) return;

        start = std::chrono::steady_clock::now();
        std::string bytes;
        const bool read = tavorn::bench::ReadWholeFile(tavorn::Widen(path), bytes);
        floor_us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (!read) {
            std::printf("floor failed\n");
            return;
        }
    }
    const double median = tavorn::bench::Median(us), floor = tavorn::bench::Median(floor_us);
    std::printf("open + read + close: median %.1f us, worst %.1f us over %zu rounds; floor (open, read the file, "
                "close): median %.1f us; ratio %.2fx (target <= 2.5x)\n",
                median, *std::max_element(us.begin(), us.end()), us.size(), floor, median / floor);

    auto store = tavorn::kv::Open(path);
    constexpr int kCommits = 300;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCommits; ++i) {
        tavorn::Status s = tavorn::kv::Update(**store, [i](tavorn::kv::Transaction& tx) {
            return tx.GetBucket("bench")->Put("login", std::string(1800, static_cast<char>('a' + i % 26)));
        });
        if (!s) {
            std::printf("commit failed: %s\n", s.failure().Text().c_str());
            return;
        }
    }
    const double seconds = tavorn::bench::SecondsSince(start);
    std::printf("durable commits: %.0f per second (%d in %.3f s)\n", kCommits / seconds, kCommits, seconds);
    (void)(*store)->Close();
    DeleteFileW(tavorn::Widen(path).c_str());
}

const tavorn::bench::Register kRegister("key/value file", Run);

}  // namespace
