#pragma once
// printf-style filling of the fixed formats of the *_texts.h headers.
#include <cstdio>
#include <string>
#include <string_view>

namespace tavorn {

// Arguments are plain C values (const char*, int, ...).
template <class... Args>
std::string FormatText(std::string_view format, Args... args) {
    const std::string f(format);
    const int n = std::snprintf(nullptr, 0, f.c_str(), args...);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace tavorn
