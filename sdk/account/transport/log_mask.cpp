#include "sdk/account/transport/log_mask.h"

#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/common/model/ascii_text.h"

namespace tavorn {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded form name, so that "acc%65ss_token" is caught too.
std::string FormName(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && HexDigit(raw[i + 1]) >= 0 && HexDigit(raw[i + 2]) >= 0) {
            out += char(HexDigit(raw[i + 1]) * 16 + HexDigit(raw[i + 2]));
            i += 2;
        } else {
            out += raw[i] == '+' ? ' ' : raw[i];
        }
    }
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a parameter's name going back from its "=".
bool EndsName(char c) {
    return IsSpace(c) || std::string_view("&?#;=\"'<>{}[](),/:\\").find(c) != std::string_view::npos;
}

// Bytes that end a parameter's value. "=" does not: base64 values end in it.
bool EndsValue(char c) { return IsSpace(c) || std::string_view("&#;\"'<>\\").find(c) != std::string_view::npos; }

// Index just past the string token that opens at `i`, or the text's end when it is
// cut short.
size_t StringEnd(std::string_view text, size_t i) {
    for (size_t k = i + 1; k < text.size(); ++k) {
        if (text[k] == '\\') {
            ++k;
        } else if (text[k] == '"') {
            return k + 1;
        }
    }
    return text.size();
}

// Index just past the value that starts at `i`: a string, a whole object or array
// (or the rest of the text when it is cut short), or a bare word.
size_t ValueEnd(std::string_view text, size_t i) {
    const char first = text[i];
    if (first == '"') return StringEnd(text, i);
    if (first == '{' || first == '[') {
        int depth = 0;
        for (size_t k = i; k < text.size(); ++k) {
            const char c = text[k];
            if (c == '"') {
                k = StringEnd(text, k) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return k + 1;
            }
        }
        return text.size();
    }
    size_t k = i;
    while (k < text.size() && !IsSpace(text[k]) && text[k] != ',' && text[k] != '}' && text[k] != ']') ++k;
    return k;
}

// A key's text with its escapes undone, as far as the name test needs: "\u005f"
// must not hide an underscore.
std::string KeyText(std::string_view token) {
    std::string out;
    const size_t end = token.size() >= 2 && token.back() == '"' ? token.size() - 1 : token.size();
    for (size_t i = 1; i < end; ++i) {
        if (token[i] != '\\' || i + 1 >= end) {
            out += token[i];
            continue;
        }
        const char e = token[++i];
        if (e == 'u' && i + 4 < end && HexDigit(token[i + 1]) >= 0 && HexDigit(token[i + 2]) >= 0 &&
            HexDigit(token[i + 3]) >= 0 && HexDigit(token[i + 4]) >= 0) {
            unsigned code = 0;
            for (int d = 1; d <= 4; ++d) code = code * 16 + static_cast<unsigned>(HexDigit(token[i + d]));
            out += code < 0x80 ? static_cast<char>(code) : '?';
            i += 4;
        } else {
            out += e;
        }
    }
    return out;
}

size_t SkipSpace(std::string_view text, size_t i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

}  // namespace

bool IsSecretName(std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower.find("token") != std::string::npos || lower == service::kExchangeCodeParam ||
           lower.find("secret") != std::string::npos || lower.find("signature") != std::string::npos ||
           lower.find("password") != std::string::npos;
}

bool IsSecretHeader(std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower == AsciiLower(service::kSignatureHeader) || lower == "cookie" || lower == "set-cookie" ||
           lower == "cookie2" || lower == "set-cookie2" || lower == "authorization" ||
           lower == "proxy-authorization";
}

std::string MaskForm(std::string_view form) {
    std::string out;
    size_t pos = 0;
    while (pos <= form.size()) {
        auto end = form.find('&', pos);
        if (end == std::string_view::npos) end = form.size();
        const std::string_view pair = form.substr(pos, end - pos);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && IsSecretName(FormName(pair.substr(0, eq))))
            out += std::string(pair.substr(0, eq + 1)) + std::string(http_texts::kMask);
        else
            out += pair;
        if (end < form.size()) out += '&';
        pos = end + 1;
    }
    return out;
}

std::string MaskUrl(std::string_view url) {
    if (const auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
    const auto q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, q + 1)) + MaskForm(url.substr(q + 1));
}

std::string MaskParameters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1)) {
        if (eq < copied) continue;  // inside a value already masked
        size_t start = eq;
        while (start > copied && !EndsName(text[start - 1])) --start;
        if (start == eq || !IsSecretName(FormName(text.substr(start, eq - start)))) continue;
        size_t end = eq + 1;
        while (end < text.size() && !EndsValue(text[end])) ++end;
        if (end == eq + 1) continue;  // nothing to hide
        out.append(text, copied, eq + 1 - copied);
        out += http_texts::kMask;
        copied = end;
    }
    out.append(text, copied);
    return out;
}

std::string MaskJsonMembers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        const size_t keyEnd = StringEnd(text, i);
        const std::string_view key = text.substr(i, keyEnd - i);
        out += key;
        i = keyEnd;
        const size_t colon = SkipSpace(text, keyEnd);
        if (colon >= text.size() || text[colon] != ':' || !IsSecretName(KeyText(key))) continue;
        const size_t value = SkipSpace(text, colon + 1);
        out.append(text, keyEnd, value - keyEnd);
        i = value;
        if (value >= text.size()) break;
        const size_t valueEnd = ValueEnd(text, value);
        const std::string_view word = text.substr(value, valueEnd - value);
        if (word.empty() || word == "null") continue;  // nothing to hide
        out += '"';
        out += http_texts::kMask;
        out += '"';
        i = valueEnd;
    }
    return out;
}

std::string MaskBody(std::string_view body) { return MaskParameters(MaskJsonMembers(body)); }

nlohmann::json MaskedHeaders(const HttpHeaders& headers) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : headers.Fields()) {
        auto& list = out[name];
        if (!list.is_array()) list = nlohmann::json::array();
        list.push_back(IsSecretHeader(name) ? std::string(http_texts::kMask) : MaskParameters(value));
    }
    return out;
}

}  // namespace tavorn
