#include "sdk/login/redirect_handler.h"

#include <utility>

#include "sdk/account/transport/log_mask.h"
#include "sdk/common/log/log.h"
#include "sdk/login/flow_report.h"
#include "sdk/login/login_record_store.h"
#include "sdk/login/login_texts.h"

namespace tavorn {

void tokenRedirectHandler::HandleRedirect(const KvStoreHandle& store, std::string url, Platform platform,
                                          Callbacks<LastLoginRecord> cb) const {
    auto report = MakeReport(std::move(cb));
    try {
        AddressText token = redirectToken(url);
        if (token.Error) {
            log::E(login_texts::kLogTag,
                   std::string(login_texts::kRedirectRefused) + MaskUrl(url) + " " + token.Error->Error());
            report->Fail(std::move(*token.Error));
            return;
        }
        LastLoginRecord record;
        record.LoginPlatform = platform;
        record.TokenRet.AccessToken = std::move(token.Value);
        verifyAndStoreLogin(store, ReportTo(report), std::move(record));
    } catch (const std::exception& e) {
        report->Fail(NewSdkError(-1).AppendMessage(e.what()));
    }
}

std::string tokenRedirectHandler::Kind() const { return std::string(login_texts::kHandlerKind); }

const RedirectHandler& SharedRedirectHandler() {
    // Never destroyed: nothing of the library runs at unload.
    static const auto* handler = new tokenRedirectHandler;
    return *handler;
}

}  // namespace tavorn
