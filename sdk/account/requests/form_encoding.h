#pragma once
// Form values and their encoding, for query strings and form bodies.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavorn {

// Keys in byte order, each with its values in order.
using UrlValues = std::map<std::string, std::vector<std::string>>;

// Escaped for a query component: letters, digits and - _ . ~ stay, a space becomes
// "+", every other byte "%XX" (upper-case hex).
std::string QueryEscape(std::string_view text);

// key=value pairs, keys sorted, joined with "&".
std::string EncodeForm(const UrlValues& values);

// `text` with "+" as a space and each "%XX" as its byte; false when a "%" is not
// followed by two hexadecimal digits (it is then kept as written).
bool PercentDecode(std::string_view text, std::string& out);

// A query string or form body decoded: "+" is a space, "%XX" a byte; a pair with a
// bad escape or a ";" is skipped.
UrlValues ParseQuery(std::string_view query);

}  // namespace tavorn
