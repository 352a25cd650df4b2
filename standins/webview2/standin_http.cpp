#include "standins/webview2/standin_http.h"

#include <winhttp.h>

#include "sdk/common/model/win_handle.h"

#include <cwctype>
#include <vector>

namespace standin {
namespace {

constexpr size_t kBodyLimit = 1 << 20;

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

}  // namespace

HttpSession::HttpSession() {
    // Loopback services only; a proxy setting of the machine must not apply.
    HINTERNET h = WinHttpOpen(L"StandInBrowser", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
    if (h) WinHttpSetTimeouts(h, 5000, 5000, 10000, 10000);
    handle_.reset(h);
}

HttpSession::~HttpSession() = default;

bool HasScheme(const std::wstring& url) {
    size_t colon = url.find(L':');
    if (colon == std::wstring::npos || colon == 0) return false;
    if (!std::iswalpha(url[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        wchar_t c = url[i];
        if (!(std::iswalnum(c) || c == L'+' || c == L'-' || c == L'.')) return false;
    }
    return true;
}

bool IsHttpUrl(const std::wstring& url) {
    std::wstring lower = Lower(url.substr(0, 8));
    return lower.rfind(L"http://", 0) == 0 || lower.rfind(L"https://", 0) == 0;
}

std::wstring ResolveUrl(const std::wstring& base, const std::wstring& reference) {
    if (reference.empty()) return base;
    if (HasScheme(reference)) return reference;
    size_t scheme_end = base.find(L"://");
    if (scheme_end == std::wstring::npos) return reference;
    std::wstring scheme = base.substr(0, scheme_end + 1);  // "http:"
    if (reference.rfind(L"//", 0) == 0) return scheme + reference;
    size_t authority_end = base.find_first_of(L"/?#", scheme_end + 3);
    std::wstring origin = base.substr(0, authority_end);
    if (reference[0] == L'/') return origin + reference;
    std::wstring path = authority_end == std::wstring::npos ? L"/" : base.substr(authority_end);
    size_t cut = path.find_first_of(L"?#");
    if (reference[0] == L'?') return origin + path.substr(0, cut) + reference;
    if (reference[0] == L'#') return origin + path.substr(0, path.find(L'#')) + reference;
    path = path.substr(0, cut);
    path = path.substr(0, path.rfind(L'/') + 1);
    if (path.empty()) path = L"/";
    return origin + path + reference;
}

FetchResult FetchOnce(const std::shared_ptr<HttpSession>& session, const std::wstring& url,
                      const std::wstring& user_agent) {
    FetchResult r;
    if (!session || !session->handle()) {
        r.error = GetLastError();
        return r;
    }
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    // The fragment never goes to the server.
    std::wstring target = url.substr(0, url.find(L'#'));
    if (!WinHttpCrackUrl(target.c_str(), static_cast<DWORD>(target.size()), 0, &parts)) {
        r.error = GetLastError();
        return r;
    }
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";
    bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    tavorn::WinHttpHandle connection{WinHttpConnect(session->handle(), host.c_str(), parts.nPort, 0)};
    if (!connection.get()) {
        r.error = GetLastError();
        return r;
    }
    tavorn::WinHttpHandle request{WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0)};
    if (!request.get()) {
        r.error = GetLastError();
        return r;
    }
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    std::wstring headers = L"User-Agent: " + user_agent + L"\r\n";
    if (!WinHttpSendRequest(request.get(), headers.c_str(), static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
        r.error = GetLastError();
        return r;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        r.error = GetLastError();
        return r;
    }
    r.ok = true;
    r.status = status;
    size = 0;
    WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > 0) {
        std::vector<wchar_t> location(size / sizeof(wchar_t) + 1);
        if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, location.data(),
                                &size, WINHTTP_NO_HEADER_INDEX)) {
            r.location.assign(location.data(), size / sizeof(wchar_t));
        }
    }
    // A redirect's body is never shown, and a server may hold its connection
    // open after it; reading it would only wait.
    if (status >= 300 && status < 400) return r;
    char buffer[8192];
    for (int i = 0; i < 1024 && r.body.size() < kBodyLimit; ++i) {
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), buffer, sizeof buffer, &read) || read == 0) break;
        r.body.append(buffer, read);
    }
    return r;
}

}  // namespace standin
