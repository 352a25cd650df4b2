#pragma once
// The result records handed to the host, built from an operation's result or from an
// SDK error, and owned until the host's function has returned.
#include <utility>

#include "libtavorn_pc_sdk.h"
#include "sdk/account/records/token_records.h"
#include "sdk/account/records/user_profile.h"
#include "sdk/common/errors/sdk_error.h"

namespace tavorn {

login_result LoginResultOf(const LoginSuccessInfo& info);
login_result LoginResultOf(const SdkError& error);
logout_result LogoutResultOf(bool ok);
logout_result LogoutResultOf(const SdkError& error);
exchange_result ExchangeResultOf(const TokenExchangeResult& exchange);
exchange_result ExchangeResultOf(const SdkError& error);
user_info_result UserInfoResultOf(const UserProfile& profile);
user_info_result UserInfoResultOf(const SdkError& error);

// Frees every string: the message first, then the result's strings in field order.
void FreeResult(login_result& r) noexcept;
void FreeResult(logout_result& r) noexcept;
void FreeResult(exchange_result& r) noexcept;
void FreeResult(user_info_result& r) noexcept;

// Owns one record's strings; move-only.
template <class Record>
class HostResult {
public:
    explicit HostResult(Record record) noexcept : record_(record), owned_(true) {}
    HostResult(HostResult&& other) noexcept : record_(other.record_), owned_(std::exchange(other.owned_, false)) {}
    HostResult& operator=(HostResult&& other) noexcept {
        if (this != &other) {
            release();
            record_ = other.record_;
            owned_ = std::exchange(other.owned_, false);
        }
        return *this;
    }
    HostResult(const HostResult&) = delete;
    HostResult& operator=(const HostResult&) = delete;
    ~HostResult() { release(); }

    const Record& get() const noexcept { return record_; }

private:
    void release() noexcept {
        if (owned_) FreeResult(record_);
        owned_ = false;
    }

    Record record_{};
    bool owned_ = false;
};

}  // namespace tavorn
