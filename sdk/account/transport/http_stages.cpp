#include "sdk/account/transport/http_stages.h"

#include <cstdio>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "sdk/account/transport/cookie_jar.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/log_mask.h"
#include "sdk/account/transport/net_errors.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/json_text.h"
#include "sdk/common/model/text_format.h"
#include "sdk/common/model/url_parts.h"

namespace tavorn {
namespace {

// The logged objects hold texts and integers only, so writing them cannot fail.
std::string Json(const nlohmann::json& value) {
    auto text = JsonText(value);
    return text ? std::move(*text) : text.failure().Text();
}

}  // namespace

Result<HttpResponse> SwitchDomainStage::Intercept(HttpRequest& request, const StageChain& chain, int index) const {
    auto result = chain.Proceed(request, index);
    if (!request.backupHost) {
        log::D(log::kNetwork, http_texts::kNoHostRecord);
        return result;
    }
    if (!IsProductionEnvironment(CurrentConfig().get())) return result;
    if (result.ok() || !shouldSwitchHost(result.failure())) return result;

    const std::string& backup = *request.backupHost;
    auto switched = ReplaceAuthority(request.url, backup);
    if (!switched) return result;
    const auto current = ParseUrl(request.url);
    log::D(log::kNetwork, FormatText(http_texts::kSwitchFormat, current ? current->Authority().c_str() : "",
                                 backup.c_str(), result.failure().Text().c_str()));
    request.url = *switched;
    request.headers.Remove("Host");
    if (jar_) {
        request.headers.Remove("Cookie");
        if (const auto parts = ParseUrl(request.url)) {
            const std::string cookies = jar_->CookieHeader(*parts);
            if (!cookies.empty()) request.headers.Set("Cookie", cookies);
        }
    }
    return chain.Proceed(request, index);
}

Result<HttpResponse> RetryStage::Intercept(HttpRequest& request, const StageChain& chain, int index) const {
    const auto interval = CurrentHttpTimings().retryInterval;
    std::optional<Result<HttpResponse>> last;
    for (int attempt = 0; attempt <= kMaxRetries; ++attempt) {
        if (attempt > 0) {
            const std::string address = MaskSecretValues(MaskUrl(request.url), request.secrets);
            log::D(log::kNetwork, FormatText(http_texts::kRetryFormat, attempt, address.c_str()));
            std::this_thread::sleep_for(interval);
        }
        auto result = chain.Proceed(request, index);
        if (result.ok()) {
            if (result->status >= 500 && result->status <= 599) {
                last = std::move(result);
                continue;
            }
            return result;
        }
        if (!isRetryableError(result.failure())) return result;
        last = std::move(result);
    }
    return std::move(*last);
}

Result<HttpResponse> LoggingStage::Intercept(HttpRequest& request, const StageChain& chain, int index) const {
    const auto config = CurrentConfig();
    if (!config || !config->Debug) return chain.Proceed(request, index);

    const auto start = std::chrono::steady_clock::now();
    auto& secrets = request.secrets;
    CollectSecretValues(request.url, secrets);
    CollectSecretValues(request.headers, secrets);
    CollectSecretValues(request.body, secrets);
    AddSecretValue(config->AppSecret, secrets);
    const std::string address = MaskSecretValues(MaskUrl(request.url), secrets);
    nlohmann::json sent = {{"method", request.method},
                           {"url", address},
                           {"header", MaskedHeaders(request.headers, secrets)},
                           {"body", MaskSecretValues(MaskBody(request.body), secrets)}};
    log::D(log::kNetwork, FormatText(http_texts::kRequestFormat, address.c_str(), Json(sent).c_str()));

    auto result = chain.Proceed(request, index);
    if (!result.ok()) return result;

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // What the answer gives (session tokens) is masked wherever it stands, here and
    // in the lines of the redirects that follow.
    CollectSecretValues(result->headers, secrets);
    CollectSecretValues(result->body, secrets);
    nlohmann::json answer = {{"status", result->status},
                             {"header", MaskedHeaders(result->headers, secrets)},
                             {"body", MaskSecretValues(MaskBody(result->body), secrets)},
                             {std::string(http_texts::kElapsedKey), elapsed}};
    log::D(log::kNetwork, FormatText(http_texts::kAnswerFormat, address.c_str(), Json(answer).c_str()));
    return result;
}

std::vector<std::unique_ptr<HttpStage>> DefaultStages(std::shared_ptr<CookieJar> jar) {
    std::vector<std::unique_ptr<HttpStage>> stages;
    stages.push_back(std::make_unique<SwitchDomainStage>(std::move(jar)));
    stages.push_back(std::make_unique<RetryStage>());
    stages.push_back(std::make_unique<LoggingStage>());
    return stages;
}

}  // namespace tavorn
