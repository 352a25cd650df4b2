#include "sdk/account/transport/log_mask.h"

#include <algorithm>

#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/hex_digits.h"
#include "sdk/common/model/json_text.h"

namespace tavorn {
namespace {

// Percent-decoded form text, so that "acc%65ss_token" is caught too; a broken
// escape stays as written.
std::string FormText(std::string_view raw) {
    std::string out;
    PercentDecode(raw, out);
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
        if (e == 'u' && i + 4 < end && HexDigitValue(token[i + 1]) >= 0 && HexDigitValue(token[i + 2]) >= 0 &&
            HexDigitValue(token[i + 3]) >= 0 && HexDigitValue(token[i + 4]) >= 0) {
            unsigned code = 0;
            for (int d = 1; d <= 4; ++d) code = code * 16 + static_cast<unsigned>(HexDigitValue(token[i + d]));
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

// Calls found(start, end) for the value of each "name=value" with a secret name, in
// order, wherever it stands in the text.
template <class Found>
void ForEachSecretParameter(std::string_view text, Found found) {
    size_t copied = 0;
    for (size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1)) {
        if (eq < copied) continue;  // inside a value already found
        size_t start = eq;
        while (start > copied && !EndsName(text[start - 1])) --start;
        if (start == eq || !IsSecretName(FormText(text.substr(start, eq - start)))) continue;
        size_t end = eq + 1;
        while (end < text.size() && !EndsValue(text[end])) ++end;
        if (end == eq + 1) continue;  // nothing to hide
        found(eq + 1, end);
        copied = end;
    }
}

// Calls found(start, end) for each JSON member value under a secret key, in order,
// whether or not the text parses. A null or missing value is nothing to hide.
template <class Found>
void ForEachSecretMember(std::string_view text, Found found) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        const size_t keyEnd = StringEnd(text, i);
        const std::string_view key = text.substr(i, keyEnd - i);
        i = keyEnd;
        const size_t colon = SkipSpace(text, keyEnd);
        if (colon >= text.size() || text[colon] != ':' || !IsSecretName(KeyText(key))) continue;
        const size_t value = SkipSpace(text, colon + 1);
        i = value;
        if (value >= text.size()) break;
        const size_t valueEnd = ValueEnd(text, value);
        const std::string_view word = text.substr(value, valueEnd - value);
        if (word.empty() || word == "null") continue;
        found(value, valueEnd);
        i = valueEnd;
    }
}

// `text` with each span that `forEach` finds replaced by `mask`.
template <class ForEach>
std::string ReplaceSpans(std::string_view text, ForEach forEach, std::string_view mask) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    forEach(text, [&](size_t start, size_t end) {
        out.append(text, copied, start - copied);
        out += mask;
        copied = end;
    });
    out.append(text, copied);
    return out;
}

// The texts inside a secret JSON value: each string (as written and unescaped) and
// each bare word.
void AddJsonSecrets(std::string_view value, std::vector<std::string>& into) {
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        if (c == '"') {
            const size_t end = StringEnd(value, i);
            const std::string_view token = value.substr(i, end - i);
            const size_t inner = token.size() >= 2 && token.back() == '"' ? token.size() - 2 : token.size() - 1;
            AddSecretValue(std::string(token.substr(1, inner)), into);
            AddSecretValue(KeyText(token), into);
            i = end;
        } else if (IsSpace(c) || std::string_view("{}[],:").find(c) != std::string_view::npos) {
            ++i;
        } else {
            size_t end = i;
            while (end < value.size() && !IsSpace(value[end]) &&
                   std::string_view("{}[],:\"").find(value[end]) == std::string_view::npos)
                ++end;
            const std::string_view word = value.substr(i, end - i);
            if (word != "null" && word != "true" && word != "false") AddSecretValue(std::string(word), into);
            i = end;
        }
    }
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
        if (eq != std::string_view::npos && IsSecretName(FormText(pair.substr(0, eq))))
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
    return ReplaceSpans(text, [](std::string_view t, auto found) { ForEachSecretParameter(t, found); },
                        http_texts::kMask);
}

std::string MaskJsonMembers(std::string_view text) {
    return ReplaceSpans(text, [](std::string_view t, auto found) { ForEachSecretMember(t, found); },
                        "\"" + std::string(http_texts::kMask) + "\"");
}

std::string MaskBody(std::string_view body) { return MaskParameters(MaskJsonMembers(body)); }

void CollectSecretValues(std::string_view text, std::vector<std::string>& into) {
    ForEachSecretMember(text, [&](size_t start, size_t end) { AddJsonSecrets(text.substr(start, end - start), into); });
    ForEachSecretParameter(text, [&](size_t start, size_t end) {
        const std::string_view raw = text.substr(start, end - start);
        AddSecretValue(std::string(raw), into);
        AddSecretValue(FormText(raw), into);
    });
}

void CollectSecretValues(const HttpHeaders& headers, std::vector<std::string>& into) {
    for (const auto& [name, value] : headers.Fields()) {
        if (AsciiLower(name) == AsciiLower(service::kSignatureHeader))
            AddSecretValue(value, into);
        else if (!IsSecretHeader(name))
            CollectSecretValues(value, into);
    }
}

void AddSecretValue(std::string value, std::vector<std::string>& into) {
    if (value.size() < kMinMaskedValueLength || value == http_texts::kMask) return;
    if (std::find(into.begin(), into.end(), value) == into.end()) into.push_back(std::move(value));
}

std::string MaskSecretValues(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets) {
        // As written, in a query or form, and inside a JSON string.
        std::string json = JsonString(secret);
        const std::string forms[] = {secret, QueryEscape(secret), json.substr(1, json.size() - 2)};
        for (const auto& form : forms) {
            if (form.empty()) continue;
            for (size_t at = text.find(form); at != std::string::npos;
                 at = text.find(form, at + http_texts::kMask.size()))
                text.replace(at, form.size(), http_texts::kMask);
        }
    }
    return text;
}

nlohmann::json MaskedHeaders(const HttpHeaders& headers, const std::vector<std::string>& secrets) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : headers.Fields()) {
        auto& list = out[name];
        if (!list.is_array()) list = nlohmann::json::array();
        list.push_back(IsSecretHeader(name) ? std::string(http_texts::kMask)
                                            : MaskSecretValues(MaskParameters(value), secrets));
    }
    return out;
}

}  // namespace tavorn
