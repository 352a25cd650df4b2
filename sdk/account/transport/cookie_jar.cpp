#include "sdk/account/transport/cookie_jar.h"

#include <algorithm>
#include <cstdint>

#include "sdk/account/transport/public_suffix.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/civil_date.h"
#include "sdk/common/model/url_parts.h"

namespace tavorn {
namespace {

bool DomainMatch(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return !IsAddressLiteral(host) && host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

bool PathMatch(std::string_view requestPath, std::string_view cookiePath) {
    if (requestPath == cookiePath) return true;
    if (!requestPath.starts_with(cookiePath)) return false;
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

std::string DefaultPath(std::string_view path) {
    if (path.empty() || path.front() != '/') return "/";
    const auto last = path.rfind('/');
    return last == 0 ? "/" : std::string(path.substr(0, last));
}

bool Delimiter(unsigned char c) {
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Leading digits of `token` (between min and max of them), with the rest ignored.
bool LeadingNumber(std::string_view token, size_t min, size_t max, int& value) {
    size_t n = 0;
    value = 0;
    while (n < token.size() && token[n] >= '0' && token[n] <= '9') value = value * 10 + (token[n++] - '0');
    return n >= min && n <= max;
}

}  // namespace

bool ParseCookieDate(std::string_view text, CookieJar::Time& out) {
    static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    bool haveTime = false, haveDay = false, haveMonth = false, haveYear = false;
    int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && Delimiter(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t end = pos;
        while (end < text.size() && !Delimiter(static_cast<unsigned char>(text[end]))) ++end;
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        if (token.empty()) continue;
        if (!haveTime) {
            // hh:mm:ss, one or two digits each; the seconds may be followed by more
            const auto c1 = token.find(':');
            const auto c2 = c1 == std::string_view::npos ? c1 : token.find(':', c1 + 1);
            int h, m, s;
            if (c2 != std::string_view::npos && c1 >= 1 && c1 <= 2 && c2 - c1 - 1 >= 1 && c2 - c1 - 1 <= 2 &&
                LeadingNumber(token.substr(0, c1), c1, c1, h) &&
                LeadingNumber(token.substr(c1 + 1, c2 - c1 - 1), c2 - c1 - 1, c2 - c1 - 1, m) &&
                LeadingNumber(token.substr(c2 + 1), 1, 2, s)) {
                hour = h, minute = m, second = s, haveTime = true;
                continue;
            }
        }
        int v;
        if (!haveDay && LeadingNumber(token, 1, 2, v)) {
            day = v, haveDay = true;
            continue;
        }
        if (!haveMonth && token.size() >= 3) {
            const std::string prefix = AsciiLower(token.substr(0, 3));
            const auto it = std::find(std::begin(kMonths), std::end(kMonths), prefix);
            if (it != std::end(kMonths)) {
                month = int(it - std::begin(kMonths)) + 1, haveMonth = true;
                continue;
            }
        }
        if (!haveYear && LeadingNumber(token, 2, 4, v)) {
            year = v, haveYear = true;
            continue;
        }
    }
    if (!haveTime || !haveDay || !haveMonth || !haveYear) return false;
    if (year >= 70 && year <= 99) year += 1900;
    if (year >= 0 && year <= 69) year += 2000;
    if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) return false;
    if (day > DaysInMonth(year, month)) return false;  // no 30 February
    const std::int64_t days = DaysFromCivil(year, month, day);
    const std::int64_t total = days * 86400 + hour * 3600 + minute * 60 + second;
    // Dates beyond what the clock holds are clamped to its ends.
    using std::chrono::seconds;
    const std::int64_t top = std::chrono::duration_cast<seconds>(CookieJar::Time::max().time_since_epoch()).count();
    if (total >= top) out = CookieJar::Time::max();
    else if (total <= -top) out = CookieJar::Time::min();
    else out = CookieJar::Time(std::chrono::duration_cast<CookieJar::Time::duration>(seconds(total)));
    return true;
}

CookieJar::CookieJar(Now now) : now_(std::move(now)) {}

void CookieJar::SetCookies(const UrlParts& url, const std::vector<std::string>& setCookie) {
    if (setCookie.empty()) return;
    const Time now = now_();
    std::lock_guard guard(lock_);
    for (const auto& line : setCookie) Store(url, line, now);
}

void CookieJar::Store(const UrlParts& url, std::string_view line, Time now) {
    const auto semi = line.find(';');
    const std::string_view pair = line.substr(0, semi);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) return;
    Stored c;
    c.name = std::string(TrimBlanks(pair.substr(0, eq)));
    // Kept as received, quotes included: the service gets back exactly what it set.
    c.value = std::string(TrimBlanks(pair.substr(eq + 1)));
    if (c.name.empty()) return;
    for (unsigned char ch : c.name + c.value)
        if (ch < 0x20 || ch == 0x7f) return;

    bool haveMaxAge = false, haveExpires = false;
    long long maxAge = 0;
    Time expires;
    std::string domain;
    std::string path;
    std::string_view rest = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
    while (!rest.empty()) {
        const auto next = rest.find(';');
        const std::string_view attr = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        const auto aeq = attr.find('=');
        const std::string key = AsciiLower(TrimBlanks(attr.substr(0, aeq)));
        const std::string_view val = aeq == std::string_view::npos ? std::string_view() : TrimBlanks(attr.substr(aeq + 1));
        if (key == "expires") {
            haveExpires = ParseCookieDate(val, expires) || haveExpires;
        } else if (key == "max-age") {
            if (val.empty() || !((val[0] >= '0' && val[0] <= '9') || val[0] == '-')) continue;
            bool ok = true;
            long long v = 0;
            for (size_t i = val[0] == '-' ? 1 : 0; i < val.size(); ++i) {
                if (val[i] < '0' || val[i] > '9') ok = false;
                else if (v < 1'000'000'000'000LL) v = v * 10 + (val[i] - '0');
            }
            if (!ok || val == "-") continue;
            maxAge = val[0] == '-' ? -v : v;
            haveMaxAge = true;
        } else if (key == "domain") {
            std::string_view d = val;
            if (!d.empty() && d.front() == '.') d.remove_prefix(1);
            if (!d.empty()) domain = AsciiLower(d);
        } else if (key == "path") {
            path = (!val.empty() && val.front() == '/') ? std::string(val) : std::string();
        } else if (key == "secure") {
            c.secure = true;
        }
    }

    if (haveMaxAge) {
        const long long room = std::chrono::duration_cast<std::chrono::seconds>(Time::max() - now).count();
        c.expiry = maxAge <= 0 ? Time::min() : maxAge >= room ? Time::max() : now + std::chrono::seconds(maxAge);
    } else if (haveExpires) {
        c.expiry = expires;
    }

    const std::string& host = url.host;
    if (!domain.empty()) {
        if (domain.ends_with('.')) return;
        if (IsPublicSuffix(domain)) {
            if (domain != host) return;
            domain.clear();  // the public suffix itself may keep a host-only cookie
        } else if (IsAddressLiteral(host) ? domain != host : !DomainMatch(host, domain)) {
            return;
        }
    }
    if (domain.empty()) {
        c.hostOnly = true;
        c.domain = host;
    } else {
        c.hostOnly = false;
        c.domain = domain;
    }
    c.path = path.empty() ? DefaultPath(url.Path()) : path;
    c.creation = now;

    auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Stored& s) {
        return s.name == c.name && s.domain == c.domain && s.path == c.path;
    });
    if (same != cookies_.end()) {
        c.creation = same->creation;
        c.order = same->order;
        cookies_.erase(same);
    } else {
        c.order = next_++;
    }
    if (c.expiry <= now) return;  // an expiry in the past only removes
    cookies_.push_back(std::move(c));
}

std::string CookieJar::CookieHeader(const UrlParts& url) {
    const Time now = now_();
    std::lock_guard guard(lock_);
    std::erase_if(cookies_, [&](const Stored& s) { return s.expiry <= now; });
    std::vector<const Stored*> match;
    const std::string path = url.Path();
    for (const auto& s : cookies_) {
        const bool hostOk = s.hostOnly ? url.host == s.domain : DomainMatch(url.host, s.domain);
        if (hostOk && PathMatch(path, s.path) && (!s.secure || url.Secure())) match.push_back(&s);
    }
    std::stable_sort(match.begin(), match.end(), [](const Stored* a, const Stored* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        if (a->creation != b->creation) return a->creation < b->creation;
        return a->order < b->order;
    });
    std::string header;
    for (const Stored* s : match) {
        if (!header.empty()) header += "; ";
        header += s->name + "=" + s->value;
    }
    return header;
}

}  // namespace tavorn
