// The exports of the restore, last-record, profile, exchange and logout flows.
#include <string>

#include "sdk/account/records/user_profile.h"
#include "sdk/exports/host_exports.h"
#include "sdk/exports/host_text.h"
#include "sdk/exports/waiting_export.h"
#include "sdk/login/login_flows.h"

namespace tavorn::host {

void Logout(logout_callback on_result) {
    RunAndDeliver<logout_result>(on_result, [](const ResultReporter<logout_result>& report) {
        LogoutUser(report.AsCallbacks<bool>());
    });
}

void RestoreLogin(login_callback on_result) {
    RunAndDeliver<login_result>(on_result, [](const ResultReporter<login_result>& report) {
        RestoreLoginFlow(report.AsCallbacks<LoginSuccessInfo>());
    });
}

void GetLastLoginRecord(login_callback on_result) {
    LastLoginInfo read;
    try {
        read = GetLastLoginRecordSync();
    } catch (...) {
        read = {std::nullopt, NewSdkError(-1)};
    }
    HostResult<login_result> result(read.Info ? LoginResultOf(*read.Info)
                                              : LoginResultOf(read.Error.value_or(NewSdkError(-1))));
    if (on_result) on_result(result.get());
}

void GetUserInfo(user_info_callback on_result) {
    RunAndDeliver<user_info_result>(on_result, [](const ResultReporter<user_info_result>& report) {
        FetchUserProfile(report.AsCallbacks<UserProfile>());
    });
}

void ExchangeTVXToken(const char* token, exchange_callback on_result) {
    std::string text(FromHost(token));
    RunAndDeliver<exchange_result>(on_result, [&text](const ResultReporter<exchange_result>& report) {
        ExchangeSessionToken(std::move(text), report.AsCallbacks<TokenExchangeResult>());
    });
}

}  // namespace tavorn::host
