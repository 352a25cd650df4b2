#pragma once
// Fixed texts of the shared HTTP client: error texts, debug-line formats, the log
// mask. Formats take their values in the order named beside them.
#include <string_view>

namespace tavorn::http_texts {

// Errors.
inline constexpr std::string_view kClientTimeout = "client time-out: the call ran out of time";
inline constexpr std::string_view kTooManyRedirects = "stopped after 10 redirects";
inline constexpr std::string_view kBadLocation = "redirect to an address that cannot be parsed";
inline constexpr std::string_view kInsecureRedirect = "redirect from https to http refused";
inline constexpr std::string_view kBadUrl = "address cannot be parsed";
inline constexpr std::string_view kNoSession = "HTTP session unavailable";
inline constexpr std::string_view kBadProxy = "proxy setting not usable (only http:// proxies are supported)";
inline constexpr std::string_view kNameNotResolved = "host name not resolved";
inline constexpr std::string_view kTimeout = "operation timed out";
inline constexpr std::string_view kCannotConnect = "cannot connect";
inline constexpr std::string_view kConnectionError = "connection reset or aborted";
inline constexpr std::string_view kInvalidResponse = "invalid or missing answer from server";
inline constexpr std::string_view kCertificate = "server certificate failed verification";
inline constexpr std::string_view kWinHttpError = "WinHTTP error";
inline constexpr std::string_view kAnswerTooLarge = "read: answer body larger than 1 MiB refused";
inline constexpr std::string_view kDecodeEmpty = "decode answer: empty body";
inline constexpr std::string_view kDecodeMalformed = "decode answer: malformed JSON";
inline constexpr std::string_view kDecodePrefix = "decode answer: ";
inline constexpr std::string_view kNoWorker = "cannot start the request's worker thread";
inline constexpr std::string_view kWorkerFault = "request worker failed: ";

// Debug lines (module tag "network").
inline constexpr std::string_view kNoHostRecord = "no host record attached, host switch skipped";  // -
inline constexpr std::string_view kSwitchFormat = "switch host %s to backup %s after: %s";       // host, backup, error
inline constexpr std::string_view kRetryFormat = "retry attempt %d: %s";                         // attempt, address
inline constexpr std::string_view kRequestFormat = "request %s %s";                              // address, JSON
inline constexpr std::string_view kAnswerFormat = "answer %s %s";                                // address, JSON
inline constexpr std::string_view kElapsedKey = "elapsed_ms";
inline constexpr std::string_view kMask = "******";

}  // namespace tavorn::http_texts
