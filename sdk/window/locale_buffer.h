#pragma once

#include <cstddef>
#include <string>

namespace tavorn {

// Both locale queries write into a buffer of this many UTF-16 units.
inline constexpr int kLocaleBufferUnits = 30;

// The text a locale query left in `buffer`: empty when the query returned 0,
// otherwise the units up to the first zero (all of them when there is none),
// with a lone surrogate read as U+FFFD.
std::string LocaleBufferText(int returned, const wchar_t* buffer, std::size_t capacity);

}  // namespace tavorn
