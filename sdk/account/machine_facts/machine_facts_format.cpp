#include "sdk/account/machine_facts/machine_facts_format.h"

#include "sdk/common/model/hex_digits.h"
#include "sdk/common/model/utf8.h"

namespace tavorn {
namespace {

constexpr std::uint32_t kSoftwareLoopbackType = 24;  // IF_TYPE_SOFTWARE_LOOPBACK

bool IsUnicodeWhiteSpace(char32_t c) {
    switch (c) {
        case U'\t': case U'\n': case 0x0B: case 0x0C: case U'\r': case U' ':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Length of the well-formed sequence that ends just before `end`, with its code
// point; 0 when none does.
std::size_t SequenceBefore(std::string_view s, std::size_t end, unsigned* code) {
    for (std::size_t len = 1; len <= 4 && len <= end; ++len)
        if (Utf8SequenceLength(s.substr(0, end), end - len, code) == len) return len;
    return 0;
}

}  // namespace

std::string TrimWhiteSpace(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    unsigned code = 0;
    while (begin < end) {
        const std::size_t len = Utf8SequenceLength(text, begin, &code);
        if (len == 0 || !IsUnicodeWhiteSpace(code)) break;
        begin += len;
    }
    while (end > begin) {
        const std::size_t len = SequenceBefore(text, end, &code);
        if (len == 0 || !IsUnicodeWhiteSpace(code)) break;
        end -= len;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string FormatHardwareAddress(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ':';
        AppendHexByte(out, bytes[i]);
    }
    return out;
}

std::string ChooseHardwareAddress(const std::vector<NetworkInterfaceEntry>& interfaces) {
    for (const auto& entry : interfaces) {
        if (entry.if_type == kSoftwareLoopbackType) continue;
        if (entry.hardware_address.empty()) continue;
        return TrimWhiteSpace(FormatHardwareAddress(entry.hardware_address));
    }
    return {};
}

}  // namespace tavorn
