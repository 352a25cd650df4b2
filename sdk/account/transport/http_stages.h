#pragma once
// The three stages in front of the network, in this order: host switch, retry,
// logging. They keep no state between calls.
#include <chrono>
#include <memory>
#include <vector>

#include "sdk/account/transport/http_stage.h"

namespace tavorn {

class CookieJar;

// In production, sends a request whose every attempt failed with a name that did
// not resolve or a time-out once more, to the production backup host.
class SwitchDomainStage : public HttpStage {
public:
    explicit SwitchDomainStage(std::shared_ptr<CookieJar> jar) : jar_(std::move(jar)) {}
    Result<HttpResponse> Intercept(HttpRequest& request, const StageChain& chain, int index) const override;

private:
    std::shared_ptr<CookieJar> jar_;  // the switched request carries the backup host's cookies only
};

// Up to 1 + kMaxRetries attempts, a fixed pause apart, on 5xx answers and retryable errors.
class RetryStage : public HttpStage {
public:
    static constexpr int kMaxRetries = 3;
    Result<HttpResponse> Intercept(HttpRequest& request, const StageChain& chain, int index) const override;
};

// In debug mode, one line for each attempt's request and one for its answer.
class LoggingStage : public HttpStage {
public:
    Result<HttpResponse> Intercept(HttpRequest& request, const StageChain& chain, int index) const override;
};

std::vector<std::unique_ptr<HttpStage>> DefaultStages(std::shared_ptr<CookieJar> jar);

}  // namespace tavorn
