#include "sdk/common/log/log.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/common/log/file_logger.h"

namespace tavorn::log {
namespace {

using LoggerList = std::vector<std::unique_ptr<Logger>>;

// Published once; readers see null (no loggers) or the complete list. Never freed:
// any thread may still be logging while the process ends.
std::atomic<const LoggerList*> g_loggers{nullptr};
std::once_flag g_init_once;

void WriteAll(Level level, std::string_view tag, std::string_view message, const std::source_location& caller) {
    const LoggerList* list = g_loggers.load(std::memory_order_acquire);
    if (!list) return;
    for (const auto& logger : *list) {
        try {
            logger->Write(level, tag, message, caller);
        } catch (...) {
            // A log line never fails the work that writes it.
        }
    }
}

}  // namespace

void InitLogging() {
    try {
        std::call_once(g_init_once, [] {
            try {
                auto logger = NewFileLogger();
                if (!logger) return;
                auto list = std::make_unique<LoggerList>();
                list->push_back(std::move(logger.value()));
                g_loggers.store(list.release(), std::memory_order_release);
            } catch (...) {
                // Set-up failures leave logging off for good.
            }
        });
    } catch (...) {
    }
}

bool Enabled() { return g_loggers.load(std::memory_order_acquire) != nullptr; }

void D(std::string_view tag, std::string_view message, std::source_location caller) {
    WriteAll(Level::kDebug, tag, message, caller);
}
void E(std::string_view tag, std::string_view message, std::source_location caller) {
    WriteAll(Level::kError, tag, message, caller);
}
void I(std::string_view tag, std::string_view message, std::source_location caller) {
    WriteAll(Level::kInfo, tag, message, caller);
}
void W(std::string_view tag, std::string_view message, std::source_location caller) {
    WriteAll(Level::kWarn, tag, message, caller);
}

}  // namespace tavorn::log
