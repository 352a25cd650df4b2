#pragma once
// Fixed texts of request building: the debug line of the host check and the
// request errors. Formats take their values in the order named beside them.
#include <string_view>

namespace tavorn::request_texts {

inline constexpr std::string_view kHostUnresolved = "host %s does not resolve, using backup %s: %s";  // host, backup, error
inline constexpr std::string_view kNoAddress = "no address";

// The cause follows the first two after ": ".
inline constexpr std::string_view kCreateFailed = "cannot create request for %s";  // address
inline constexpr std::string_view kSendFailed = "request to %s failed";            // address
inline constexpr std::string_view kStatusFailed = "unexpected status %d from %s";  // status, address

inline constexpr std::string_view kBadAddress = "address cannot be parsed";
inline constexpr std::string_view kBadMethod = "method not supported: %s";             // method
inline constexpr std::string_view kBadContentType = "content type not supported: %s";  // content type

}  // namespace tavorn::request_texts
