#pragma once
// Which proxy a request goes through, read from the environment as command-line HTTP
// clients read it: HTTPS_PROXY for https, HTTP_PROXY for http (upper case first,
// then lower case), NO_PROXY for the exceptions. Loopback is always direct.
#include <optional>
#include <string>

#include "sdk/common/errors/failure.h"
#include "sdk/common/model/url_parts.h"

namespace tavorn {

struct ProxyEnv {
    std::string httpProxy;
    std::string httpsProxy;
    std::string noProxy;
};

struct ProxyChoice {
    std::string authority;  // "host:port"
    std::string user;       // from the proxy address's user information, if any
    std::string password;
};

// The process's environment, read once on first use.
const ProxyEnv& EnvironmentProxies();
ProxyEnv ReadProxyEnv();

// nullopt: connect directly. A failure: the configured proxy cannot be used, and the
// request must not silently go around it.
Result<std::optional<ProxyChoice>> ChooseProxy(const ProxyEnv& env, const UrlParts& target);

}  // namespace tavorn
