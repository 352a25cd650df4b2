#include "sdk/common/model/utf8.h"

namespace tavorn {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, unsigned* code) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned b0 = byte(i);
    std::size_t len;
    unsigned cp, min;
    if (b0 < 0x80) {
        if (code) *code = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (code) *code = cp;
    return len;
}

std::string WellFormedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Utf8SequenceLength(text, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string OneLineUtf8(std::string_view text, std::size_t maxBytes) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned code = 0;
        const std::size_t len = Utf8SequenceLength(text, i, &code);
        const bool control = len != 0 && (code < 0x20 || (code >= 0x7F && code <= 0x9F));
        const std::string_view piece = (len == 0 || control) ? kReplacement : text.substr(i, len);
        if (out.size() + piece.size() > maxBytes) break;
        out.append(piece);
        i += len == 0 ? 1 : len;
    }
    return out;
}

}  // namespace tavorn
