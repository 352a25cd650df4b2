#include "sdk/account/transport/proxy_choice.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "sdk/account/transport/http_texts.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/wide_text.h"

namespace tavorn {
namespace {

std::string Env(const wchar_t* name) {
    wchar_t buffer[4096];
    const DWORD n = GetEnvironmentVariableW(name, buffer, DWORD(std::size(buffer)));
    if (n == 0 || n >= std::size(buffer)) return {};
    return Narrow(std::wstring_view(buffer, n));
}

std::string FirstSet(const wchar_t* upper, const wchar_t* lower) {
    std::string v = Env(upper);
    return v.empty() ? Env(lower) : v;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    return host.starts_with("127.") && IsAddressLiteral(host) && std::count(host.begin(), host.end(), '.') == 3;
}

// True when a NO_PROXY entry covers the target.
bool Excepted(const std::string& list, const UrlParts& target) {
    size_t pos = 0;
    while (pos <= list.size()) {
        auto end = list.find(',', pos);
        if (end == std::string::npos) end = list.size();
        std::string entry = AsciiLower(TrimBlanks(std::string_view(list).substr(pos, end - pos)));
        pos = end + 1;
        if (entry.empty()) continue;
        if (entry == "*") return true;
        int port = 0;  // any
        if (const auto split = SplitAuthority(entry); split && split->port) {
            port = std::atoi(std::string(*split->port).c_str());
            entry = std::string(split->host);
        }
        if (entry.empty()) continue;
        if (port != 0 && port != target.port) continue;
        if (entry.rfind("*.", 0) == 0) entry.erase(0, 1);
        const std::string& host = target.host;
        if (entry.front() == '.') {
            // ".example.com": only names below it
            if (host.size() > entry.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0)
                return true;
        } else if (host == entry || (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
                                     host.compare(host.size() - entry.size(), entry.size(), entry) == 0)) {
            // "example.com": the name itself and every name below it
            return true;
        }
    }
    return false;
}

}  // namespace

ProxyEnv ReadProxyEnv() {
    return {FirstSet(L"HTTP_PROXY", L"http_proxy"), FirstSet(L"HTTPS_PROXY", L"https_proxy"),
            FirstSet(L"NO_PROXY", L"no_proxy")};
}

const ProxyEnv& EnvironmentProxies() {
    // Never destroyed: requests may still run while the process exits.
    static const auto& env = *new ProxyEnv(ReadProxyEnv());
    return env;
}

Result<std::optional<ProxyChoice>> ChooseProxy(const ProxyEnv& env, const UrlParts& target) {
    std::optional<ProxyChoice> direct;
    const std::string& setting = target.Secure() ? env.httpsProxy : env.httpProxy;
    if (setting.empty() || IsLoopback(target.host) || Excepted(env.noProxy, target)) return direct;

    std::string address(TrimBlanks(setting));
    if (address.find("://") == std::string::npos) address = "http://" + address;
    if (AsciiLower(address.substr(0, 7)) != "http://") return Failure(std::string(http_texts::kBadProxy));

    // User information is split off before the address is parsed.
    ProxyChoice choice;
    std::string rest = address.substr(7);
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        const std::string userinfo = authority.substr(0, at);
        const auto colon = userinfo.find(':');
        choice.user = userinfo.substr(0, colon);
        if (colon != std::string::npos) choice.password = userinfo.substr(colon + 1);
        authority = authority.substr(at + 1);
    }
    const auto parsed = ParseUrl("http://" + authority + "/");
    if (!parsed) return Failure(std::string(http_texts::kBadProxy));
    choice.authority = parsed->host + ":" + std::to_string(parsed->port);
    return std::optional<ProxyChoice>(std::move(choice));
}

}  // namespace tavorn
