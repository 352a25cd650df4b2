#pragma once
// The network under the stage chain: one WinHTTP session for direct connections and
// one for each proxy, each kept for the process, so connections are kept alive and
// reused. Certificates and host names are always
// verified; WinHTTP's own redirects and cookies are off (the client does both).
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/account/transport/http_stage.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn {

class WinHttpTransport : public HttpTransport {
public:
    // Opens the session; a transport whose session could not be opened fails every send.
    WinHttpTransport();
    ~WinHttpTransport() override;
    WinHttpTransport(const WinHttpTransport&) = delete;
    WinHttpTransport& operator=(const WinHttpTransport&) = delete;

    Result<HttpResponse> Send(const HttpRequest& request) override;

private:
    // The session for requests through `proxy` ("host:port"), made on first use; the
    // proxies come from the environment, read once, so there are at most two.
    HINTERNET ProxySession(const std::string& proxy);

    WinHttpHandle session_;  // direct connections
    std::mutex lock_;
    std::map<std::string, WinHttpHandle> proxySessions_;
};

// A failure that keeps a WinHTTP code, with this library's short text for it.
Failure WinHttpFailure(unsigned long code, std::string_view context);

}  // namespace tavorn
