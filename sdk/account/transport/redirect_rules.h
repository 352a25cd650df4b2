#pragma once
// Which answers are redirects the client follows, and the request that follows one:
// 301, 302 and 303 continue as a GET without body (as browsers do), 307 and 308
// keep the method and the body.
#include <optional>

#include "sdk/account/transport/http_message.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

inline constexpr int kMaxRedirects = 10;

bool IsFollowedRedirect(const HttpResponse& answer);

// The next request after `answer` to `sent`; a failure when the Location cannot be
// read as an address, or when it leads from https to http. Credentials and the
// signature stay behind when the host changes.
Result<HttpRequest> RedirectRequest(const HttpRequest& sent, const HttpResponse& answer);

}  // namespace tavorn
