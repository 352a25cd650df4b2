#pragma once
// UTF-8 well-formedness: overlong forms, surrogates and code points above U+10FFFF
// count as ill-formed, as JSON readers and writers see them.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavorn {

// Length of the well-formed sequence that starts at text[i], or 0 when none does;
// `code` receives its code point.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, unsigned* code = nullptr);

// The text with each byte that starts no well-formed sequence replaced by U+FFFD.
std::string WellFormedUtf8(std::string_view text);

// At most `maxBytes` of well-formed text on one line: each control character (C0, DEL,
// C1) and each byte that starts no well-formed sequence becomes U+FFFD, and the text
// is cut between characters.
std::string OneLineUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace tavorn
