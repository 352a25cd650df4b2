#pragma once
// The pattern a host override must match: a host name or IPv4 address with an
// optional port, optionally after "http://" or "https://", and nothing else.
#include <string_view>

namespace tavorn {

// Compiles the pattern; called by the start-up thread (and safe to call again).
void InitHostPattern();
bool MatchesHostPattern(std::string_view host);
// One label of a host name: 1 to 63 ASCII letters, digits and hyphens, with no hyphen
// at either end.
bool IsHostLabel(std::string_view text);

}  // namespace tavorn
