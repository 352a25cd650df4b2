#pragma once
// The stage chain in front of the network transport. A stage passes a request on
// with `chain.Proceed(request, index)` (its own index), as often as it needs.
#include <memory>
#include <vector>

#include "sdk/account/transport/http_message.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

// The network below the stages.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual Result<HttpResponse> Send(const HttpRequest& request) = 0;
};

class StageChain;

class HttpStage {
public:
    virtual ~HttpStage() = default;
    virtual Result<HttpResponse> Intercept(HttpRequest& request, const StageChain& chain, int index) const = 0;
};

class StageChain {
public:
    StageChain(std::vector<std::unique_ptr<HttpStage>> stages, std::shared_ptr<HttpTransport> transport);

    // What the client calls for every request it sends, redirects included.
    Result<HttpResponse> RoundTrip(HttpRequest& request) const { return Proceed(request, -1); }
    Result<HttpResponse> Proceed(HttpRequest& request, int index) const;

private:
    std::vector<std::unique_ptr<HttpStage>> stages_;
    std::shared_ptr<HttpTransport> transport_;
};

}  // namespace tavorn
