#include "sdk/account/records/user_profile.h"

#include <memory>
#include <utility>

#include "sdk/account/records/account_record_texts.h"
#include "sdk/account/records/login_record.h"
#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/api_result.h"
#include "sdk/account/requests/async_request.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/log_mask.h"
#include "sdk/common/log/log.h"

namespace tavorn {

void FetchUserProfile(Callbacks<UserProfile> callbacks) {
    // The lookup's own error (3008 or 3007) is not passed on: the profile says 3007.
    auto lookup = getLastLoginRecord();
    std::string token = lookup.Record ? lookup.Record->TokenRet.AccessToken : std::string();
    if (token.empty()) {
        if (callbacks.OnError) callbacks.OnError(NewSdkError(3007));
        return;
    }
    requestUserProfile(std::move(token), std::move(callbacks));
}

void requestUserProfile(std::string accessToken, Callbacks<UserProfile> callbacks) {
    Request request;
    request.Host = NewAccountApiHost();
    request.Path = std::string(service::kProfilePath);
    Params params;
    params[std::string(service::kProfileTokenParam)] = ParamValue(std::move(accessToken));
    request.Params = std::move(params);

    auto cb = std::make_shared<Callbacks<UserProfile>>(std::move(callbacks));
    DoAsync<UserProfile>(
        "GET", std::move(request),
        [cb](ApiResult<UserProfile> result) {
            const std::string body = result.Raw ? result.Raw->String() : std::string();
            GetResult<UserProfile>(
                result,
                [cb, &body](UserProfile profile) {
                    log::I(account_texts::kProfileLogTag, std::string(account_texts::kProfileAnswer) + MaskBody(body));
                    if (cb->OnSuccess) cb->OnSuccess(std::move(profile));
                },
                [cb](Failure failure) {
                    log::E(account_texts::kProfileLogTag, std::string(account_texts::kProfileFailed) + failure.Text());
                    if (cb->OnError) cb->OnError(FromError(failure));
                });
        });
}

}  // namespace tavorn
