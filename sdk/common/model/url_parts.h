#pragma once
// The parts of an absolute http(s) address that the transport, the redirects and the
// host switch work on.
#include <optional>
#include <string>
#include <string_view>

namespace tavorn {

struct UrlParts {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; an IPv6 literal keeps its brackets
    int port = 0;        // the explicit port, or the scheme's default
    bool explicitPort = false;
    std::string target;  // path and query, at least "/"; no fragment

    bool Secure() const { return scheme == "https"; }
    std::string Authority() const;  // host, and ":port" when explicit
    std::string ToString() const;
    std::string Path() const;   // target without the query
    std::string Query() const;  // after "?", or empty
};

// An absolute http or https address; nullopt for anything else, for control
// characters or spaces, and for user information in the authority.
std::optional<UrlParts> ParseUrl(std::string_view url);

// `ref` (a redirect's Location) read against `base`.
std::optional<UrlParts> ResolveUrl(const UrlParts& base, std::string_view ref);

// `url` with its host and port replaced by `authority` ("host" or "host:port");
// scheme, path and query stay. nullopt when either cannot be parsed.
std::optional<std::string> ReplaceAuthority(std::string_view url, std::string_view authority);

// Both are http(s) addresses with the same scheme, host and port.
bool SameOrigin(std::string_view a, std::string_view b);

}  // namespace tavorn
