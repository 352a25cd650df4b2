#pragma once
// Strings handed to the host: fresh C-runtime copies that the library frees once the
// host's function has returned.
#include <string_view>

namespace tavorn {

// A NUL-terminated copy (one byte for an empty text); null only when out of memory.
char* CopyForHost(std::string_view text) noexcept;
void FreeHostText(char*& text) noexcept;

// Reads a host string: null is the empty text.
inline std::string_view FromHost(const char* text) noexcept { return text ? std::string_view(text) : std::string_view(); }

}  // namespace tavorn
