#pragma once
// The client's cookies, in memory for the life of the process: what answers set
// (Set-Cookie) is stored with its domain, path, Secure flag and expiry and sent back
// with later requests that match. A domain on the public-suffix list is refused.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/model/url_parts.h"

namespace tavorn {

class CookieJar {
public:
    using Time = std::chrono::system_clock::time_point;
    using Now = std::function<Time()>;

    explicit CookieJar(Now now = [] { return std::chrono::system_clock::now(); });

    // Stores the cookies of an answer to `url`, one Set-Cookie value each.
    void SetCookies(const UrlParts& url, const std::vector<std::string>& setCookie);
    // The Cookie header value for a request to `url`; empty when nothing matches.
    std::string CookieHeader(const UrlParts& url);

private:
    struct Stored {
        std::string name, value, domain, path;
        bool hostOnly = true;
        bool secure = false;
        Time expiry = Time::max();
        Time creation;
        unsigned long long order = 0;
    };
    void Store(const UrlParts& url, std::string_view line, Time now);

    Now now_;
    std::mutex lock_;
    std::vector<Stored> cookies_;
    unsigned long long next_ = 0;
};

// A cookie date (RFC 6265's lenient grammar); false when it is not one.
bool ParseCookieDate(std::string_view text, CookieJar::Time& out);

}  // namespace tavorn
