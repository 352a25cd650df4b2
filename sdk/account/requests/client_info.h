#pragma once
// The client-information header's text, computed afresh for every request.
#include <string>
#include <string_view>

namespace tavorn {

inline constexpr std::string_view sdkVersion = "1.0.0";

// Client name, version, host name ("PC" when unknown), system name, locale name
// ("en" when unknown), region code ("US" when unknown), empty extension.
std::string ClientInfo();

// The user agent of every request: the client name, "/", the version.
std::string UserAgent();

}  // namespace tavorn
