#include "sdk/account/records/token_records.h"

#include <chrono>

namespace tavorn {

std::int64_t UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool TokenResult::IsValidAt(std::int64_t nowUnixSeconds) const {
    if (AccessToken.empty()) return false;
    if (OpenId.empty()) return false;
    if (ExpiryTime <= 0) return false;
    return ExpiryTime > nowUnixSeconds;
}

bool TokenResult::IsValid() const { return IsValidAt(UnixSecondsNow()); }

LoginSuccessInfo MakeLoginSuccessInfo(const LastLoginRecord& record) {
    LoginSuccessInfo info;
    info.LoginPlatform = record.LoginPlatform;
    info.OriginalPlatform = record.TokenRet.Platform;
    info.PrimaryPlatform = record.TokenRet.MainActivePlatform;
    info.OpenId = record.TokenRet.OpenId;
    info.Token = record.TokenRet.AccessToken;
    return info;
}

}  // namespace tavorn
