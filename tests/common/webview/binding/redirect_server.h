#pragma once
// A loopback HTTP server whose "/start" answers a redirect to "/end" and whose
// other paths answer a small page; a login page ends a login the same way.
#include <winsock2.h>

#include <string>
#include <thread>

namespace tavorn::testing {

class RedirectServer {
public:
    RedirectServer();
    ~RedirectServer();
    RedirectServer(const RedirectServer&) = delete;
    RedirectServer& operator=(const RedirectServer&) = delete;

    // "http://127.0.0.1:P"; empty when the server could not start.
    const std::string& Base() const { return base_; }

private:
    void Serve();

    SOCKET listener_ = INVALID_SOCKET;
    std::string base_;
    std::thread thread_;
};

}  // namespace tavorn::testing
