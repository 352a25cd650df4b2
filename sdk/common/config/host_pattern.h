#pragma once
// The pattern a host override must match: a host name or IPv4 address with an
// optional port, optionally after "http://" or "https://", and nothing else.
#include <string_view>

namespace tavorn {

// Compiles the pattern; called by the start-up thread (and safe to call again).
void InitHostPattern();
bool MatchesHostPattern(std::string_view host);

}  // namespace tavorn
