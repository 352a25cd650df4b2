// Exchanging a text for the platform's session token and a game authorisation token.
#include <utility>

#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/api_result.h"
#include "sdk/account/requests/async_request.h"
#include "sdk/account/requests/data_envelope.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/login/flow_report.h"
#include "sdk/login/login_flows.h"
#include "sdk/store/device_id.h"
#include "sdk/store/kv_store.h"

namespace tavorn {
namespace {

void requestSessionTokens(const Report<TokenExchangeResult>& report, std::string text, std::string deviceId) {
    const auto appId = configuredAppId();
    if (!appId) {
        report->Fail(FromError(appId.failure()));
        return;
    }
    Request request;
    request.Host = NewAccountApiHost();
    request.Path = std::string(service::kSessionExchangePath);
    request.ContentType = std::string(kContentTypeJson);
    request.Params = Params{{std::string(service::kAppIdParam), ParamValue(static_cast<long long>(*appId))},
                            {std::string(service::kExchangeCodeParam), ParamValue(text)},
                            {std::string(service::kExchangeDeviceIdParam), ParamValue(std::move(deviceId))}};
    using Answer = DataEnvelope<SessionTokens>;
    DoAsync<Answer>("POST", std::move(request), [report, text = std::move(text)](ApiResult<Answer> result) {
        GetResult<Answer>(
            result,
            [report, &text](Answer answer) {
                // An answer with neither token exchanged nothing.
                if (!answer.Data || (answer.Data->TvxSessionToken.empty() && answer.Data->GameAuthToken.empty())) {
                    report->Fail(NewSdkError(1005).AppendMessage(login_texts::kExchangeMissingData));
                    return;
                }
                TokenExchangeResult exchanged;
                exchanged.ExchangedText = text;
                exchanged.SessionToken = answer.Data->TvxSessionToken;
                exchanged.GameAuthToken = answer.Data->GameAuthToken;
                exchanged.UserNumber = answer.Data->QmrUid;
                report->Succeed(std::move(exchanged));
            },
            [report](Failure failure) { report->Fail(NewSdkError(1005).AppendMessage(failure.Text())); });
    });
}

}  // namespace

void ExchangeSessionToken(std::string text, Callbacks<TokenExchangeResult> cb) {
    auto report = MakeReport(std::move(cb));
    if (text.empty()) {
        report->Fail(NewSdkError(1006));
        return;
    }
    const auto opened = OpenStoreFor(report, FromError);
    if (!opened) return;
    const KvStoreHandle store = *opened;
    // Without an identifier the exchange is still sent, with the empty text.
    GetDeviceId(store, Callbacks<std::string>{
                           [report, text](std::string deviceId) { requestSessionTokens(report, text, std::move(deviceId)); },
                           [report, text](SdkError) { requestSessionTokens(report, text, std::string()); }});
}

}  // namespace tavorn
