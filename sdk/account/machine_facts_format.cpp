#include "sdk/account/machine_facts_format.h"

#include <optional>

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

// Length of the well-formed UTF-8 sequence starting at `s[i]`, with its code
// point; nothing for a byte that does not begin one.
std::optional<std::pair<char32_t, std::size_t>> DecodeAt(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    if (lead < 0x80) return std::pair{char32_t(lead), std::size_t{1}};
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (len == 0 || lead > 0xF4 || i + len > s.size()) return std::nullopt;
    char32_t c = lead & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::pair{c, len};
}

// Start of the well-formed sequence that ends just before `end`, if any.
std::optional<std::pair<char32_t, std::size_t>> DecodeBefore(std::string_view s, std::size_t end) {
    for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
        auto d = DecodeAt(s, end - len);
        if (d && d->second == len) return d;
    }
    return std::nullopt;
}

}  // namespace

std::string TrimWhiteSpace(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end) {
        auto d = DecodeAt(text, begin);
        if (!d || !IsUnicodeWhiteSpace(d->first)) break;
        begin += d->second;
    }
    while (end > begin) {
        auto d = DecodeBefore(text.substr(0, end), end);
        if (!d || !IsUnicodeWhiteSpace(d->first)) break;
        end -= d->second;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string FormatHardwareAddress(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ':';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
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
