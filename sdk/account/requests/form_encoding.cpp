#include "sdk/account/requests/form_encoding.h"

#include "sdk/common/model/hex_digits.h"

namespace tavorn {

bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    bool wellFormed = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int hi = c == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (c == '+') {
            out += ' ';
        } else if (lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            wellFormed = wellFormed && c != '%';
            out += c;
        }
    }
    return wellFormed;
}

std::string QueryEscape(std::string_view text) {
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
            AppendHexByte(out, c, HexCase::kUpper);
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

namespace tavorn {

UrlValues ParseQuery(std::string_view query) {
    UrlValues out;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
        const auto eq = pair.find('=');
        std::string key, value;
        if (!PercentDecode(pair.substr(0, eq), key)) continue;
        if (eq != std::string_view::npos && !PercentDecode(pair.substr(eq + 1), value)) continue;
        out[key].push_back(std::move(value));
    }
    return out;
}

}  // namespace tavorn
