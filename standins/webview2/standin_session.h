#pragma once
// The browser's network session, shared with its profile and cookie manager:
// clearing cookies or browsing data starts a fresh session, as cookies live in it.
#include "standins/webview2/standin_http.h"

#include <memory>
#include <mutex>

namespace standin {

class SessionSlot {
public:
    std::shared_ptr<HttpSession> Get() {
        std::lock_guard<std::mutex> lock(lock_);
        if (!session_) session_ = std::make_shared<HttpSession>();
        return session_;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(lock_);
        session_.reset();
    }
private:
    std::mutex lock_;
    std::shared_ptr<HttpSession> session_;
};

}  // namespace standin
