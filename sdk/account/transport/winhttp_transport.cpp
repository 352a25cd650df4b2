#include "sdk/account/transport/winhttp_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "sdk/account/requests/client_info.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/proxy_choice.h"
#include "sdk/common/model/url_parts.h"
#include "sdk/common/model/wide_text.h"

namespace tavorn {
namespace {

std::string_view CodeText(unsigned long code) {
    switch (code) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return http_texts::kNameNotResolved;
        case ERROR_WINHTTP_TIMEOUT: return http_texts::kTimeout;
        case ERROR_WINHTTP_CANNOT_CONNECT: return http_texts::kCannotConnect;
        case ERROR_WINHTTP_CONNECTION_ERROR: return http_texts::kConnectionError;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return http_texts::kInvalidResponse;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
            return http_texts::kCertificate;
        default: return http_texts::kWinHttpError;
    }
}

DWORD Millis(Clock::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return static_cast<DWORD>(std::clamp<long long>(ms, 1, 0x7fffffff));
}

bool Expired(const HttpRequest& request) { return Clock::now() >= request.deadline; }

// Not a network fault: another attempt would bring the same answer.
Failure TooLarge() {
    return Failure(std::make_error_code(std::errc::message_size), std::string(http_texts::kAnswerTooLarge));
}

// The announced length, when it is a plain number.
std::optional<unsigned long long> ContentLength(const HttpHeaders& headers) {
    const std::string text = headers.Get("Content-Length");
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

Failure Timeout() {
    return Failure(std::error_code(ERROR_WINHTTP_TIMEOUT, std::system_category()),
                   std::string(http_texts::kClientTimeout));
}

void ParseHeaders(std::wstring_view raw, HttpHeaders& out) {
    const std::string text = Narrow(raw);
    size_t pos = text.find("\r\n");  // the status line comes first
    while (pos != std::string::npos && pos + 2 < text.size()) {
        const size_t start = pos + 2;
        pos = text.find("\r\n", start);
        const std::string line = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        size_t v = colon + 1;
        while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
        out.Add(line.substr(0, colon), line.substr(v));
    }
}

}  // namespace

Failure WinHttpFailure(unsigned long code, std::string_view context) {
    std::string text(context);
    if (!text.empty()) text += ": ";
    text += CodeText(code);
    text += " (" + std::to_string(code) + ")";
    return Failure(std::error_code(static_cast<int>(code), std::system_category()), text);
}

namespace {

WinHttpHandle OpenSession(const std::wstring& proxy) {
    const std::wstring agent = Widen(UserAgent());
    WinHttpHandle session(proxy.empty() ? WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                                        : WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                                      WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return session;
    // Each of these may be missing on an older system; the client works without them.
    DWORD protocols = WINHTTP_PROTOCOL_FLAG_HTTP2;
    WinHttpSetOption(session.get(), WINHTTP_OPTION_ENABLE_HTTP_PROTOCOL, &protocols, sizeof(protocols));
    DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_ALL;
    WinHttpSetOption(session.get(), WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof(decompression));
    DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof(redirects));
    return session;
}

}  // namespace

WinHttpTransport::WinHttpTransport() : session_(OpenSession(L"")) {}

WinHttpTransport::~WinHttpTransport() = default;

HINTERNET WinHttpTransport::ProxySession(const std::string& proxy) {
    std::lock_guard guard(lock_);
    auto it = proxySessions_.find(proxy);
    if (it == proxySessions_.end()) it = proxySessions_.emplace(proxy, OpenSession(Widen(proxy))).first;
    return it->second.get();
}

Result<HttpResponse> WinHttpTransport::Send(const HttpRequest& request) {
    if (Expired(request)) return Timeout();
    const auto url = ParseUrl(request.url);
    if (!url) return WinHttpFailure(ERROR_WINHTTP_INVALID_URL, http_texts::kBadUrl);
    auto proxy = ChooseProxy(EnvironmentProxies(), *url);
    if (!proxy) return proxy.failure();

    HINTERNET session = *proxy ? ProxySession((*proxy)->authority) : session_.get();
    if (!session) return Failure(std::string(http_texts::kNoSession));

    WinHttpHandle connect(WinHttpConnect(session, Widen(BareHost(url->host)).c_str(), static_cast<INTERNET_PORT>(url->port), 0));
    if (!connect) return WinHttpFailure(GetLastError(), "connect");

    WinHttpHandle req(WinHttpOpenRequest(connect.get(), Widen(request.method).c_str(), Widen(url->target).c_str(), nullptr,
                                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                  url->Secure() ? WINHTTP_FLAG_SECURE : 0));
    if (!req) return WinHttpFailure(GetLastError(), "open request");

    DWORD disable = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(req.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof(disable));

    std::wstring proxyUser, proxyPassword;
    if (*proxy && !(*proxy)->user.empty()) {
        proxyUser = Widen((*proxy)->user);
        proxyPassword = Widen((*proxy)->password);
        WinHttpSetOption(req.get(), WINHTTP_OPTION_PROXY_USERNAME, proxyUser.data(), DWORD(proxyUser.size()));
        WinHttpSetOption(req.get(), WINHTTP_OPTION_PROXY_PASSWORD, proxyPassword.data(), DWORD(proxyPassword.size()));
    }

    const auto timings = CurrentHttpTimings();
    auto remaining = [&] { return request.deadline - Clock::now(); };
    const DWORD all = Millis(remaining());
    const DWORD handshake = std::min(all, Millis(timings.connectTimeout));
    WinHttpSetTimeouts(req.get(), static_cast<int>(all), static_cast<int>(handshake), static_cast<int>(handshake),
                       static_cast<int>(all));

    std::wstring headers;
    for (const auto& [name, value] : request.headers.Fields()) {
        if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            continue;  // a header that would split the request is never sent
        headers += Widen(name) + L": " + Widen(value) + L"\r\n";
    }
    const DWORD bodySize = static_cast<DWORD>(request.body.size());
    if (!WinHttpSendRequest(req.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()),
                            bodySize ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA, bodySize,
                            bodySize, 0))
        return WinHttpFailure(GetLastError(), "send");
    if (!WinHttpReceiveResponse(req.get(), nullptr)) return WinHttpFailure(GetLastError(), "receive");

    HttpResponse answer;
    DWORD status = 0, size = sizeof(status);
    if (!WinHttpQueryHeaders(req.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return WinHttpFailure(GetLastError(), "status");
    answer.status = static_cast<int>(status);

    DWORD rawSize = 0;
    WinHttpQueryHeaders(req.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &rawSize,
                        WINHTTP_NO_HEADER_INDEX);
    if (rawSize > 0) {
        std::wstring raw(rawSize / sizeof(wchar_t) + 1, L'\0');
        if (WinHttpQueryHeaders(req.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(),
                                &rawSize, WINHTTP_NO_HEADER_INDEX)) {
            raw.resize(rawSize / sizeof(wchar_t));
            ParseHeaders(raw, answer.headers);
        }
    }

    // The announced length is that of the body as sent, before any decompression.
    if (const auto length = ContentLength(answer.headers); length && *length > kMaxAnswerBodyBytes) return TooLarge();
    for (;;) {
        if (Expired(request)) return Timeout();
        // Each read may take only what is left of the call.
        DWORD left = Millis(remaining());
        WinHttpSetOption(req.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &left, sizeof(left));
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(req.get(), &available)) return WinHttpFailure(GetLastError(), "read");
        if (available == 0) break;
        const size_t at = answer.body.size();
        // One byte past the limit is enough to know; the rest is never read or inflated.
        available = static_cast<DWORD>(std::min<size_t>(available, kMaxAnswerBodyBytes + 1 - at));
        answer.body.resize(at + available);
        DWORD read = 0;
        if (!WinHttpReadData(req.get(), answer.body.data() + at, available, &read))
            return WinHttpFailure(GetLastError(), "read");
        answer.body.resize(at + read);
        if (answer.body.size() > kMaxAnswerBodyBytes) return TooLarge();
        if (read == 0) break;
    }
    return answer;
}

}  // namespace tavorn
