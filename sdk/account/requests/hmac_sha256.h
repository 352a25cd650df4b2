#pragma once
// HMAC-SHA256 as lower-case hex: request signatures and the key/value store's keys.
#include <string>
#include <string_view>

namespace tavorn {

// 64 lower-case hex characters; the key comes first. Empty only if the system's
// hash provider is unavailable.
std::string HmacSha256Hex(std::string_view key, std::string_view message);

}  // namespace tavorn
