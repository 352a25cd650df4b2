#pragma once
// Benchmarks register themselves here; each prints its own figures.
#include <algorithm>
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

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace tavorn::bench
