#pragma once
// Benchmarks register themselves here; each prints its own figures.
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace tavorn::bench {

struct Benchmark {
    const char* name;
    std::function<void()> run;
};

inline std::vector<Benchmark>& Registry() {
    static std::vector<Benchmark> all;
    return all;
}

struct Register {
    Register(const char* name, std::function<void()> run) { Registry().push_back({name, std::move(run)}); }
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tavorn::bench
