#include "sdk/account/form_encoding.h"

namespace tavorn {

std::string QueryEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string EncodeForm(const UrlValues& values) {
    std::string out;
    for (const auto& [key, list] : values) {
        std::string k = QueryEscape(key);
        for (const auto& v : list) {
            if (!out.empty()) out += '&';
            out += k;
            out += '=';
            out += QueryEscape(v);
        }
    }
    return out;
}

}  // namespace tavorn
