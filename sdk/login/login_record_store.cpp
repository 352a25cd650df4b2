#include "sdk/login/login_record_store.h"

#include <cstdint>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/api_result.h"
#include "sdk/account/requests/async_request.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/log_mask.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/json_text.h"
#include "sdk/login/flow_report.h"
#include "sdk/login/login_clock.h"

namespace tavorn {
namespace {

// The answer's fields, but the token that was sent and the record's own refresh
// token and error: a token the service hands back in its place is never stored.
TokenResult MergeAnswer(TokenResult kept, const TokenResult& answer) {
    kept.ExpiryTime = answer.ExpiryTime;
    kept.OpenId = answer.OpenId;
    kept.MainActivePlatform = answer.MainActivePlatform;
    kept.Platform = answer.Platform;
    kept.CreateTime = answer.CreateTime;
    kept.Scope = answer.Scope;
    return kept;
}

}  // namespace

void verifyAndStoreLogin(const KvStoreHandle& store, Callbacks<LastLoginRecord> cb, LastLoginRecord record) {
    auto report = MakeReport(std::move(cb));
    std::string token = record.TokenRet.AccessToken;
    checkToken(std::move(token),
               Callbacks<TokenResult>{
                   [store, report, record = std::move(record)](TokenResult answer) {
                       if (!answer.Error.empty()) {
                           reportServerError(answer.Error, ReportTo(report));
                           return;
                       }
                       const std::int64_t now = LoginNow();
                       LastLoginRecord next;
                       next.LoginPlatform = record.LoginPlatform;
                       next.LastInspectTime = now;
                       next.TokenRet = MergeAnswer(record.TokenRet, answer);
                       // Stored, it would read back as no login at all.
                       if (!next.TokenRet.IsValidAt(now)) {
                           report->Fail(NewSdkError(3007).AppendMessage(login_texts::kCheckedTokenInvalid));
                           return;
                       }
                       saveLoginRecord(store, next,
                                       Callbacks<bool>{[report, next](bool) { report->Succeed(next); },
                                                       [report](SdkError error) {
                                                           report->Fail(error.AppendMessage(login_texts::kNotStored));
                                                       }});
                   },
                   [report](SdkError error) {
                       report->Fail(NewSdkError(1005).AppendMessage(std::string(login_texts::kCheckFailed) +
                                                                    error.Error()));
                   }});
}

void checkToken(std::string token, Callbacks<TokenResult> cb) {
    auto report = MakeReport(std::move(cb));
    Request request;
    request.Host = NewAccountApiHost();
    request.Path = std::string(service::kTokenCheckPath);
    request.Params = Params{{std::string(service::kTokenCheckParam), ParamValue(std::move(token))}};
    DoAsync<TokenResult>("GET", std::move(request), [report](ApiResult<TokenResult> result) {
        log::I(login_texts::kTokenCheckTag, std::string(login_texts::kCheckAnswer) + MaskBody(result.Raw->String()));
        GetResult<TokenResult>(
            result, [report](TokenResult answer) { report->Succeed(std::move(answer)); },
            [report](Failure failure) { report->Fail(NewSdkError(1005).AppendMessage(failure.Text())); });
    });
}

void reportServerError(const ServerErrorString& text, Callbacks<LastLoginRecord> cb) {
    auto report = MakeReport(std::move(cb));
    report->Fail(ConvertToSdkError(text, NewSdkError(3007)));
}

void saveLoginRecord(const KvStoreHandle& store, LastLoginRecord record, Callbacks<bool> cb) {
    auto report = MakeReport(std::move(cb));
    Result<std::string> text = Failure(std::string(login_texts::kEncodeFailed));
    try {
        text = JsonText(nlohmann::ordered_json(record));
    } catch (const std::exception& e) {
        text = Failure(e.what());
    }
    if (!text) {
        log::E(login_texts::kLogTag, std::string(login_texts::kEncodeFailed) + text.failure().Text());
        report->Fail(FromError(text.failure()));
        return;
    }
    store.SaveString(std::string(lastLoginRecordKey), std::move(*text), [report](Status written) {
        if (written.ok()) {
            report->Succeed(true);
            return;
        }
        log::E(login_texts::kLogTag, std::string(login_texts::kSaveFailed) + written.failure().Text());
        report->Fail(FromError(written.failure()));
    });
}

void loadLoginRecord(const KvStoreHandle& store, Callbacks<LastLoginRecord> cb) {
    auto report = MakeReport(std::move(cb));
    store.GetString(std::string(lastLoginRecordKey), "", [report](std::string text, Status read) {
        if (text.empty()) {
            report->Fail(read.ok() ? NewSdkError(3007) : NewSdkError(3007).AppendMessage(read.failure().Text()));
            return;
        }
        LastLoginRecord record;
        try {
            from_json(nlohmann::ordered_json::parse(text), record);
        } catch (const std::exception& e) {
            report->Fail(NewSdkError(3007).AppendMessage(e.what()));
            return;
        }
        if (!record.TokenRet.IsValidAt(LoginNow())) {
            report->Fail(NewSdkError(3007));
            return;
        }
        log::D(login_texts::kLogTag, std::string(login_texts::kLoaded) + MaskBody(text));
        report->Succeed(std::move(record));
    });
}

}  // namespace tavorn
