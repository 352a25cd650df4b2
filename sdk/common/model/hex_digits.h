#pragma once
// Hexadecimal digits read and written: escapes in addresses and JSON, digests and
// hardware addresses.
#include <string>

namespace tavorn {

enum class HexCase { kLower, kUpper };

// The value of a hexadecimal digit of either case, or -1.
int HexDigitValue(char c);

// Appends the byte's two digits.
void AppendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::kLower);

}  // namespace tavorn
