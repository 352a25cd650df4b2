#pragma once
// The process-wide list of loggers every subsystem writes through. Before the first
// InitSDK (or when set-up failed) the list is empty and logging does nothing.
#include <source_location>
#include <string_view>

namespace tavorn::log {

// Module tags.
inline constexpr std::string_view kNetwork = "network";
inline constexpr std::string_view kLogin = "Login";
inline constexpr std::string_view kWebView = "WebView";
inline constexpr std::string_view kBrowser = "browser";
inline constexpr std::string_view kUser = "user";
inline constexpr std::string_view kUser32 = "user32";

enum class Level { kDebug, kInfo, kWarn, kError };

// Every line's caller field is the source position of the call into logging: the
// library's own call site that wrote the line, never a position inside the logger.
// Each entry point (the four level operations, Write, and the free functions below)
// takes that position as a defaulted argument, so all of them record the same kind.
class Logger {
public:
    virtual ~Logger() = default;
    void D(std::string_view tag, std::string_view message,
           const std::source_location& caller = std::source_location::current()) {
        Write(Level::kDebug, tag, message, caller);
    }
    void E(std::string_view tag, std::string_view message,
           const std::source_location& caller = std::source_location::current()) {
        Write(Level::kError, tag, message, caller);
    }
    void I(std::string_view tag, std::string_view message,
           const std::source_location& caller = std::source_location::current()) {
        Write(Level::kInfo, tag, message, caller);
    }
    void W(std::string_view tag, std::string_view message,
           const std::source_location& caller = std::source_location::current()) {
        Write(Level::kWarn, tag, message, caller);
    }
    // One line at `level` naming `caller`.
    virtual void Write(Level level, std::string_view tag, std::string_view message,
                       const std::source_location& caller) = 0;
};

// Sets up the file logger once per process; silent on failure.
void InitLogging();

// True when at least one logger is registered (lets callers skip building a line).
bool Enabled();

// Write to every registered logger; the line names the position of this call.
void D(std::string_view tag, std::string_view message, std::source_location caller = std::source_location::current());
void E(std::string_view tag, std::string_view message, std::source_location caller = std::source_location::current());
void I(std::string_view tag, std::string_view message, std::source_location caller = std::source_location::current());
void W(std::string_view tag, std::string_view message, std::source_location caller = std::source_location::current());

}  // namespace tavorn::log
