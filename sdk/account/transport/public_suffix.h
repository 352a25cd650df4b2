#pragma once
// The public-suffix list, compiled into the library: which domains are shared by
// unrelated owners, so that no answer may set a cookie for them.
#include <string>
#include <string_view>

namespace tavorn {

// The public suffix of a lower-case ASCII domain name (the default rule makes the
// last label one when no rule matches).
std::string PublicSuffix(std::string_view domain);
bool IsPublicSuffix(std::string_view domain);

}  // namespace tavorn
