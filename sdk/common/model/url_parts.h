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

// "host[:port]" split where the port's ":" is. An IPv6 literal keeps its brackets;
// an unbracketed text with more than one ":" is a bare IPv6 literal with no port.
struct AuthorityText {
    std::string_view host;
    std::optional<std::string_view> port;  // after the ":", as written: maybe empty, maybe not digits
};
// nullopt for an unclosed "[" or anything but ":port" after the "]".
std::optional<AuthorityText> SplitAuthority(std::string_view authority);

// The host as a resolver or a connection takes it: an IPv6 literal without brackets.
std::string_view BareHost(std::string_view host);

// Digits only (or nothing), as a port is written.
bool IsPortText(std::string_view text);

// A letter, then letters, digits, "+", "-" or ".".
bool IsSchemeName(std::string_view text);

// An address rather than a name: an IPv6 literal in brackets, or digits and dots
// only (every form the system reads as IPv4).
bool IsAddressLiteral(std::string_view host);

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
