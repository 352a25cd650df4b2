// Cost of a log line with its flush in each preset, and how much the production
// preset's sampling saves on a burst of identical lines.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/sampler.h"
#include "sdk/common/model/wide_text.h"

namespace {

using tavorn::bench::SecondsSince;
using tavorn::log::Preset;

std::string TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring folder = std::wstring(base) + L"tavorn-log-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return tavorn::Narrow(folder);
}

struct Figures {
    double seconds = 0;
    int lines = 0;
};

template <class Line>
Figures Measure(const std::string& path, Preset preset, int lines, Line line) {
    auto logger = tavorn::log::NewFileLoggerAt(path, preset);
    if (!logger) {
        std::printf("  cannot open %s: %s\n", path.c_str(), logger.failure().Text().c_str());
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < lines; ++i) line(**logger, i);
    return {SecondsSince(start), lines};
}

void Print(const char* what, const Figures& f) {
    if (f.lines == 0 || f.seconds <= 0) return;
    std::printf("  %-50s %10.0f lines/s  %8.2f us/line\n", what, f.lines / f.seconds, f.seconds * 1e6 / f.lines);
}

void Run() {
    const std::string folder = TempFolder();
    const std::string dev_path = folder + "\\dev.log";
    const std::string prod_path = folder + "\\prod.log";
    const std::string burst_path = folder + "\\burst.log";
    const std::string error_path = folder + "\\error.log";
    constexpr int kLines = 20000;
    const std::string text = "request GET /v1/profile answered 200 in 35 ms";

    Print("development, distinct info lines", Measure(dev_path, Preset::kDevelopment, kLines, [&](auto& l, int i) {
              l.I(tavorn::log::kNetwork, text + " #" + std::to_string(i));
          }));
    Print("production, distinct info lines (target < 50 us)", Measure(prod_path, Preset::kProduction, kLines, [&](auto& l, int i) {
              l.I(tavorn::log::kNetwork, text + " #" + std::to_string(i));
          }));
    Print("production, burst of identical info lines",
          Measure(burst_path, Preset::kProduction, kLines, [&](auto& l, int) { l.I(tavorn::log::kNetwork, text); }));
    Print("production, distinct error lines (stack trace)",
          Measure(error_path, Preset::kProduction, kLines / 10, [&](auto& l, int i) {
              l.E(tavorn::log::kNetwork, text + " #" + std::to_string(i));
          }));

    // The sampler alone: exact counts per message, its table bounded within a second.
    tavorn::log::Sampler sampler;
    const auto now = std::chrono::steady_clock::now();
    constexpr int kSampled = 200000;
    const auto sample_start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSampled; ++i) sampler.Allow(tavorn::log::Level::kInfo, text + " #" + std::to_string(i % 8192), now);
    Print("sampler alone, 8,192 distinct messages in one second", {SecondsSince(sample_start), kSampled});
    const auto held = sampler.Held();
    std::printf("  %-50s %10zu messages %8zu KiB of text (bound %zu, %zu KiB)\n", "sampler table after that", held.messages,
                held.textBytes / 1024, tavorn::log::Sampler::kMaxMessages, tavorn::log::Sampler::kMaxTextBytes / 1024);

    for (const auto& path : {dev_path, prod_path, burst_path, error_path}) DeleteFileW(tavorn::Widen(path).c_str());
    RemoveDirectoryW(tavorn::Widen(folder).c_str());
}

const tavorn::bench::Register kRegister("logging", Run);

}  // namespace
