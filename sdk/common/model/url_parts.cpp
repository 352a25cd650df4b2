#include "sdk/common/model/url_parts.h"
#include "sdk/common/model/ascii_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tavorn {
namespace {

bool HostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

int DefaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

// Parses "host[:port]" into `out`.
bool ParseAuthority(std::string_view authority, UrlParts& out) {
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    const auto split = SplitAuthority(authority);
    if (!split) return false;
    const std::string_view host = split->host;
    const std::string_view port = split->port.value_or(std::string_view());
    if (host.empty()) return false;
    if (host.front() == '[') {
        for (char c : host.substr(1, host.size() - 2))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    } else {
        for (char c : host)
            if (!HostChar(AsciiLower(c))) return false;
    }
    out.host = AsciiLower(host);
    out.explicitPort = !port.empty();
    out.port = DefaultPort(out.scheme);
    if (out.explicitPort) {
        if (port.size() > 5 || !IsPortText(port)) return false;
        int value = 0;
        for (char c : port) value = value * 10 + (c - '0');
        if (value < 1 || value > 65535) return false;
        out.port = value;
    }
    return true;
}

bool CleanText(std::string_view s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Removes "." and ".." segments of an absolute path.
std::string RemoveDots(std::string_view path) {
    std::vector<std::string> segments;
    size_t pos = 1;
    bool trailing = false;
    while (pos <= path.size()) {
        auto next = path.find('/', pos);
        if (next == std::string_view::npos) next = path.size();
        std::string segment(path.substr(pos, next - pos));
        trailing = false;
        if (segment == ".") {
            trailing = true;
        } else if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            trailing = true;
        } else {
            segments.push_back(std::move(segment));
        }
        pos = next + 1;
    }
    std::string out;
    for (const auto& s : segments) out += "/" + s;
    if (trailing || out.empty()) out += "/";
    return out;
}

}  // namespace

std::optional<AuthorityText> SplitAuthority(std::string_view authority) {
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const auto rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return std::nullopt;
        AuthorityText out{authority.substr(0, close + 1), std::nullopt};
        if (!rest.empty()) out.port = rest.substr(1);
        return out;
    }
    const auto colon = authority.find(':');
    if (colon == std::string_view::npos || authority.find(':', colon + 1) != std::string_view::npos)
        return AuthorityText{authority, std::nullopt};
    return AuthorityText{authority.substr(0, colon), authority.substr(colon + 1)};
}

std::string_view BareHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

bool IsPortText(std::string_view text) { return std::all_of(text.begin(), text.end(), IsAsciiDigit); }

bool IsSchemeName(std::string_view text) {
    return !text.empty() && IsAsciiLetter(text.front()) && std::all_of(text.begin(), text.end(), [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

bool IsAddressLiteral(std::string_view host) {
    if (!host.empty() && host.front() == '[') return true;
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return IsAsciiDigit(c) || c == '.'; });
}

std::string UrlParts::Authority() const { return explicitPort ? host + ":" + std::to_string(port) : host; }

std::string UrlParts::ToString() const { return scheme + "://" + Authority() + target; }

std::string UrlParts::Path() const { return target.substr(0, target.find('?')); }

std::string UrlParts::Query() const {
    const auto q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
}

std::optional<UrlParts> ParseUrl(std::string_view url) {
    if (!CleanText(url)) return std::nullopt;
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    UrlParts out;
    out.scheme = AsciiLower(url.substr(0, sep));
    if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
    auto rest = url.substr(sep + 3);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    const auto end = rest.find_first_of("/?");
    if (!ParseAuthority(rest.substr(0, end), out)) return std::nullopt;
    if (end == std::string_view::npos) {
        out.target = "/";
    } else {
        out.target = std::string(rest.substr(end));
        if (out.target.front() == '?') out.target.insert(0, "/");
    }
    return out;
}

std::optional<UrlParts> ResolveUrl(const UrlParts& base, std::string_view ref) {
    if (!CleanText(ref)) return std::nullopt;
    if (const auto hash = ref.find('#'); hash != std::string_view::npos) ref = ref.substr(0, hash);
    const auto colon = ref.find(':');
    const auto slash = ref.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash) &&
        ref.find("://") == colon)
        return ParseUrl(ref);
    if (ref.substr(0, 2) == "//") return ParseUrl(base.scheme + ":" + std::string(ref));
    UrlParts out = base;
    if (ref.empty()) return out;
    if (ref.front() == '?') {
        out.target = base.Path() + std::string(ref);
        return out;
    }
    std::string path;
    std::string query;
    std::string_view refPath = ref;
    if (const auto q = ref.find('?'); q != std::string_view::npos) {
        refPath = ref.substr(0, q);
        query = std::string(ref.substr(q));
    }
    if (!refPath.empty() && refPath.front() == '/') {
        path = std::string(refPath);
    } else {
        const std::string basePath = base.Path();
        path = basePath.substr(0, basePath.rfind('/') + 1) + std::string(refPath);
    }
    out.target = RemoveDots(path) + query;
    return out;
}

std::optional<std::string> ReplaceAuthority(std::string_view url, std::string_view authority) {
    auto parts = ParseUrl(url);
    if (!parts) return std::nullopt;
    UrlParts swapped;
    swapped.scheme = parts->scheme;
    if (!ParseAuthority(authority, swapped)) return std::nullopt;
    swapped.target = parts->target;
    return swapped.ToString();
}

bool SameOrigin(std::string_view a, std::string_view b) {
    const auto x = ParseUrl(a);
    const auto y = ParseUrl(b);
    return x && y && x->scheme == y->scheme && x->host == y->host && x->port == y->port;
}

}  // namespace tavorn
