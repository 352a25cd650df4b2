#pragma once
// The flows behind RestoreLogin, ExchangeTVXToken, GetLastLoginRecord and Logout.
// Each opens its own store handle and closes it before it reports, on every path.
#include <optional>
#include <string>

#include "sdk/account/records/token_records.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/callbacks.h"

namespace tavorn {

// Brings back the stored login: at once when it was checked within the configured
// interval, otherwise checked again unless its token expires within 48 hours.
void RestoreLoginFlow(Callbacks<LoginSuccessInfo> cb);

// Exchanges `text` for the platform's session token and a game authorisation token.
void ExchangeSessionToken(std::string text, Callbacks<TokenExchangeResult> cb);

struct LastLoginInfo {
    std::optional<LoginSuccessInfo> Info;  // set only without Error
    std::optional<SdkError> Error;
};
// Reads the stored record on the calling thread's behalf and blocks until it is read.
LastLoginInfo GetLastLoginRecordSync();

// Removes a valid stored record, clears the current one and tells the observers.
// Without callbacks nothing is reported.
void LogoutUser(std::optional<Callbacks<bool>> cb);

}  // namespace tavorn
