#pragma once
// Turning the address that ends a web login into a stored login: the token (or the
// page's error) is read from the address, checked with the account service, and the
// new last-login record is stored and reported.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/account/records/token_records.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/callbacks.h"
#include "sdk/common/model/platform.h"
#include "sdk/store/kv_store.h"

namespace tavorn {

// How the login controller hands over the end-of-login address. The caller opens
// `store` before the call and closes it in both of its callbacks.
class RedirectHandler {
public:
    virtual ~RedirectHandler() = default;
    // Reports the new stored record or an SdkError, exactly once. A missing token is
    // reported before the call returns, on the calling thread.
    virtual void HandleRedirect(const KvStoreHandle& store, std::string url, Platform platform,
                                Callbacks<LastLoginRecord> cb) const = 0;
    virtual std::string Kind() const = 0;
};

class tokenRedirectHandler final : public RedirectHandler {
public:
    void HandleRedirect(const KvStoreHandle& store, std::string url, Platform platform,
                        Callbacks<LastLoginRecord> cb) const override;
    std::string Kind() const override;
};

// The one stateless handler the controller uses.
const RedirectHandler& SharedRedirectHandler();

// A text taken from the address, or why there is none; Error set means Value is empty.
struct AddressText {
    std::string Value;
    std::optional<SdkError> Error;
};

// The first value of the named query parameter (empty when absent); 1006 when the
// address does not parse.
AddressText queryParam(std::string_view url, std::string_view name);
// The parameter's non-empty value, else the page's error, else 1006 naming it.
AddressText requireQueryParam(std::string_view url, std::string_view name);
AddressText redirectToken(std::string_view url);
// The error the page's "error" parameter stands for, or none. Another value than the
// ban's is the message itself, on one line and cut to this many bytes.
inline constexpr std::size_t kPageErrorMaxBytes = 256;
std::optional<SdkError> redirectError(std::string_view url);

}  // namespace tavorn
