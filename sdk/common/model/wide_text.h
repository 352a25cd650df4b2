#pragma once
// UTF-8 in the code, UTF-16 on the Win32 calls.
#include <string>
#include <string_view>

namespace tavorn {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace tavorn
