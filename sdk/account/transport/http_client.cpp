#include "sdk/account/transport/http_client.h"

#include <mutex>

#include "sdk/account/transport/cookie_jar.h"
#include "sdk/account/transport/http_stages.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/redirect_rules.h"
#include "sdk/account/transport/winhttp_transport.h"
#include "sdk/common/model/url_parts.h"

#include <windows.h>
#include <winhttp.h>

namespace tavorn {
namespace {

std::once_flag g_once;
HttpClient* g_client = nullptr;  // lives until the process ends; nothing runs at unload

Clock::time_point EarlierOf(Clock::time_point deadline, std::chrono::milliseconds timeout) {
    const auto now = Clock::now();
    if (deadline <= now) return deadline;
    return (deadline - now > timeout) ? now + timeout : deadline;
}

}  // namespace

HttpClient::HttpClient(std::shared_ptr<StageChain> chain, std::shared_ptr<CookieJar> jar)
    : chain_(std::move(chain)), jar_(std::move(jar)) {}

Result<HttpResponse> HttpClient::Do(HttpRequest request, const RequestContext& ctx) const {
    request.deadline = EarlierOf(ctx.deadline, CurrentHttpTimings().clientTimeout);
    for (int redirects = 0;; ++redirects) {
        const auto url = ParseUrl(request.url);
        if (!url) return WinHttpFailure(ERROR_WINHTTP_INVALID_URL, http_texts::kBadUrl);
        request.headers.Remove("Cookie");
        if (const std::string cookies = jar_->CookieHeader(*url); !cookies.empty())
            request.headers.Set("Cookie", cookies);

        HttpRequest sent = request;  // the stages may move it to the backup host
        auto result = chain_->RoundTrip(sent);
        if (!result.ok()) return result;
        if (const auto answered = ParseUrl(sent.url))
            jar_->SetCookies(*answered, result->headers.Values("Set-Cookie"));

        if (!IsFollowedRedirect(*result)) return result;
        if (redirects == kMaxRedirects) return Failure(std::string(http_texts::kTooManyRedirects));
        auto next = RedirectRequest(sent, *result);
        if (!next.ok()) return next.failure();
        request = std::move(*next);
    }
}

void InitHttpClient() {
    std::call_once(g_once, [] {
        auto jar = std::make_shared<CookieJar>();
        auto chain = std::make_shared<StageChain>(DefaultStages(jar), std::make_shared<WinHttpTransport>());
        g_client = new HttpClient(std::move(chain), std::move(jar));
    });
}

HttpClient& SharedHttpClient() {
    InitHttpClient();
    return *g_client;
}

}  // namespace tavorn
