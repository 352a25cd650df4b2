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

class Logger {
public:
    virtual ~Logger() = default;
    virtual void D(std::string_view tag, std::string_view message) = 0;
    virtual void E(std::string_view tag, std::string_view message) = 0;
    virtual void I(std::string_view tag, std::string_view message) = 0;
    virtual void W(std::string_view tag, std::string_view message) = 0;
    // One line that names the caller's source position; by default the level operation.
    virtual void Write(Level level, std::string_view tag, std::string_view message,
                       const std::source_location& caller);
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
