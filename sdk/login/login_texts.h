#pragma once
// Fixed texts of the login flows: the stored record's key, log texts and the texts
// appended to error messages.
#include <string_view>

#include "sdk/common/log/log.h"

namespace tavorn {

// Key of the stored last-login record; save, load and removal all use it.
inline constexpr std::string_view lastLoginRecordKey = "tavorn.last_login.rec";
static_assert(lastLoginRecordKey.size() == 21);

}  // namespace tavorn

namespace tavorn::login_texts {

inline constexpr std::string_view kLogTag = log::kLogin;

// Appended to -1 when an operation ended without reporting.
inline constexpr std::string_view kNoReport = "the operation ended without a result";
// What the redirect handler names its kind.
inline constexpr std::string_view kHandlerKind = "token";
// Module tag of the token check's answer line.
inline constexpr std::string_view kTokenCheckTag = "TokenCheck";

// Appended to 1006 (the parse error or the parameter's name follows).
inline constexpr std::string_view kAddressUnparsable = "the end-of-login address does not parse: ";
inline constexpr std::string_view kAddressMissingParam = "the end-of-login address carries no ";
// Appended to 1006: such a token could not be stored as it came.
inline constexpr std::string_view kTokenNotUtf8 = "the token in the end-of-login address is not valid UTF-8";

// + the address (query secrets masked), " ", the error's Error() text.
inline constexpr std::string_view kRedirectRefused = "end-of-login address refused: ";

// Appended to 1005; the inner error's Error() text follows.
inline constexpr std::string_view kCheckFailed = "token check failed: ";
// + the answer's body, token values masked.
inline constexpr std::string_view kCheckAnswer = "token check answer: ";
// Appended to 3007 when the answer leaves the token without an open id or a future expiry.
inline constexpr std::string_view kCheckedTokenInvalid = "the token check's answer holds no valid token";

// + the error's text.
inline constexpr std::string_view kEncodeFailed = "cannot encode the login record: ";
inline constexpr std::string_view kSaveFailed = "cannot store the login record: ";
// Appended to the error of a failed write.
inline constexpr std::string_view kNotStored = "the login record was not stored";
// + the record's text, token values masked.
inline constexpr std::string_view kLoaded = "stored login record: ";

inline constexpr std::string_view kRestoreLoaded = "restoring the stored login";
inline constexpr std::string_view kRestoreRecent = "stored login checked within the interval; restored without a check";
inline constexpr std::string_view kRestoreExpiresSoon = "stored login expires within 48 hours; not restored";

// Appended to 1005 when the exchange's answer has no "data", or neither token in it.
inline constexpr std::string_view kExchangeMissingData = "the session exchange answer has no data";

// + the error's Error() text.
inline constexpr std::string_view kLogoutFailed = "logout failed: ";

}  // namespace tavorn::login_texts
