#pragma once

#include <string>

namespace tavorn {

// The user's two-letter region code; empty when the system cannot say
// (callers fall back to "US").
std::string queryLocaleNameA();

// The user's default locale name, e.g. "en-US"; empty when the system cannot
// say.
std::string queryLocaleNameB();

// queryLocaleNameB, or "en" when the system cannot say: what the login page and the
// client information name.
std::string localeNameOrDefault();

}  // namespace tavorn
