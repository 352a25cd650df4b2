#include "sdk/common/webview/json_token.h"

#include "sdk/common/model/json_text.h"

namespace webview::detail {

namespace {

bool is_separator(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ':'; }

bool starts_literal(unsigned char c) { return c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n'; }

bool is_escapable(unsigned char c) {
    switch (c) {
        case '"': case '/': case '\\': case 'b': case 'f': case 'n': case 'r': case 't': case 'u':
            return true;
        default:
            return false;
    }
}

// What a token that starts at the top level is to the search.
enum class role { skip, key, result };

}  // namespace

std::optional<std::string_view> json_find_token(std::string_view text, std::optional<std::string_view> key,
                                                int index) {
    enum class state { between, string, escape, continuation, literal };
    state st = state::between;
    int depth = 0;
    int continuations = 0;
    int remaining = index;
    bool expect_key = true;    // key mode: top-level tokens alternate key, value
    bool key_matched = false;  // key mode: the token after the current key is the result
    role current = role::skip;
    size_t start = 0;

    // A top-level token starts: decide what it is for.
    auto begin_token = [&](size_t at) {
        start = at;
        if (!key) {
            current = remaining == 0 ? role::result : role::skip;
            --remaining;
        } else if (expect_key) {
            current = role::key;
            expect_key = false;
        } else {
            current = key_matched ? role::result : role::skip;
            key_matched = false;
            expect_key = true;
        }
    };
    // A top-level token ends just before `end`; true when it is the result.
    auto end_token = [&](size_t end) {
        if (current == role::result) return true;
        if (current == role::key) {
            const std::string_view token = text.substr(start, end - start);
            key_matched = token.size() >= 2 && token.front() == '"' && token.substr(1, token.size() - 2) == *key;
        }
        return false;
    };

    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (st) {
            case state::between:
                if (is_separator(c)) {
                } else if (c == '"') {
                    if (depth == 1) begin_token(i);
                    st = state::string;
                } else if (starts_literal(c)) {
                    if (depth == 1) begin_token(i);
                    st = state::literal;
                } else if (c == '[' || c == '{') {
                    if (depth == 1) begin_token(i);
                    ++depth;
                } else if (c == ']' || c == '}') {
                    --depth;
                    if (depth == 1 && end_token(i + 1)) return text.substr(start, i + 1 - start);
                } else {
                    return std::nullopt;
                }
                ++i;
                break;
            case state::string:
                if (c == '"') {
                    st = state::between;
                    if (depth == 1 && end_token(i + 1)) return text.substr(start, i + 1 - start);
                } else if (c == '\\') {
                    st = state::escape;
                } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xBF)) {
                    return std::nullopt;
                } else if (c >= 0xC0 && c <= 0xDF) {
                    continuations = 1;
                    st = state::continuation;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    continuations = 2;
                    st = state::continuation;
                } else if (c >= 0xF0 && c <= 0xF6) {
                    continuations = 3;
                    st = state::continuation;
                }
                ++i;
                break;
            case state::escape:
                if (!is_escapable(c)) return std::nullopt;
                st = state::string;
                ++i;
                break;
            case state::continuation:
                if (c < 0x80 || c > 0xBF) return std::nullopt;
                if (--continuations == 0) st = state::string;
                ++i;
                break;
            case state::literal:
                if (is_separator(c) || c == ']' || c == '}') {
                    // The ending byte is read again between tokens.
                    st = state::between;
                    if (depth == 1 && end_token(i)) return text.substr(start, i - start);
                } else if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
                    ++i;
                } else {
                    return std::nullopt;
                }
                break;
        }
    }
    return std::nullopt;
}

std::string json_parse(std::string_view text, std::string_view key, int index) {
    const auto token = key.empty() ? json_find_token(text, std::nullopt, index) : json_find_token(text, key, 0);
    if (!token) return "";
    if (token->front() != '"') return std::string(*token);
    auto unescaped = json_unescape(*token);
    return unescaped ? std::move(*unescaped) : std::string();
}

std::optional<std::string> json_unescape(std::string_view token) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') return std::nullopt;
    const std::string_view body = token.substr(1, token.size() - 2);
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i == body.size()) return std::nullopt;
        switch (body[i]) {
            case '"': case '/': case '\\': out.push_back(body[i]); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            default: return std::nullopt;  // \u included: not decoded
        }
    }
    return out;
}

std::string json_escape(std::string_view text, bool add_quotes) {
    std::string out = tavorn::JsonString(text);
    if (!add_quotes) out = out.substr(1, out.size() - 2);
    return out;
}

}  // namespace webview::detail
