#pragma once
// The process-wide list of loggers every subsystem writes through. Before the first
// InitSDK (or when set-up failed) the list is empty and logging does nothing.
#include <string_view>

namespace tavorn::log {

// Module tags.
inline constexpr std::string_view kNetwork = "network";
inline constexpr std::string_view kLogin = "Login";
inline constexpr std::string_view kWebView = "WebView";
inline constexpr std::string_view kBrowser = "browser";
inline constexpr std::string_view kUser = "user";
inline constexpr std::string_view kUser32 = "user32";

class Logger {
public:
    virtual ~Logger() = default;
    virtual void D(std::string_view tag, std::string_view message) = 0;
    virtual void E(std::string_view tag, std::string_view message) = 0;
    virtual void I(std::string_view tag, std::string_view message) = 0;
    virtual void W(std::string_view tag, std::string_view message) = 0;
};

// Sets up the file logger once per process; silent on failure.
void InitLogging();

// True when at least one logger is registered (lets callers skip building a line).
bool Enabled();

// Write to every registered logger.
void D(std::string_view tag, std::string_view message);
void E(std::string_view tag, std::string_view message);
void I(std::string_view tag, std::string_view message);
void W(std::string_view tag, std::string_view message);

}  // namespace tavorn::log
