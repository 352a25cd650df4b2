#pragma once
// The process-wide HTTP client every service request leaves through: the stage chain
// (host switch, retry, logging) over one kept-alive WinHTTP session, redirects
// followed here so each one passes the chain, and an in-memory cookie jar.
#include <memory>

#include "sdk/account/transport/http_message.h"
#include "sdk/account/transport/http_stage.h"
#include "sdk/account/transport/request_context.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

class CookieJar;

class HttpClient {
public:
    HttpClient(std::shared_ptr<StageChain> chain, std::shared_ptr<CookieJar> jar);

    // One call: the request, its cookies, every redirect, all attempts and pauses,
    // under the earlier of ctx.deadline and the client's time-out. An answer of any
    // status comes back as a value; a failure keeps the network error's code
    // (std::system_category, the WinHTTP value) in its chain.
    Result<HttpResponse> Do(HttpRequest request, const RequestContext& ctx) const;

private:
    std::shared_ptr<StageChain> chain_;
    std::shared_ptr<CookieJar> jar_;
};

// Builds the shared client (session, chain, empty jar); the start-up thread calls it,
// later calls do nothing.
void InitHttpClient();
// The shared client; made on first use when start-up did not make it.
HttpClient& SharedHttpClient();

}  // namespace tavorn
