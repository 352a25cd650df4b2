// Logging out: the stored and the current record go, the observers hear false.
#include <utility>

#include "sdk/account/records/login_record.h"
#include "sdk/common/log/log.h"
#include "sdk/login/flow_report.h"
#include "sdk/login/login_flows.h"
#include "sdk/login/login_record_store.h"
#include "sdk/login/login_state_listeners.h"
#include "sdk/store/kv_store.h"

namespace tavorn {
namespace {

void logoutFailed(const Report<bool>& report, SdkError error) {
    report->CloseStore();
    log::E(login_texts::kLogTag, std::string(login_texts::kLogoutFailed) + error.Error());
    report->Fail(std::move(error));
}

void removeLoginRecord(const KvStoreHandle& store, const Report<bool>& report) {
    store.Remove(std::string(lastLoginRecordKey), [report](Status removed) {
        if (!removed.ok()) {
            logoutFailed(report, FromError(removed.failure()));
            return;
        }
        setLastLoginRecord(nullptr);
        loginStateListeners().Notify(false);
        report->Succeed(true);
    });
}

// Only a valid stored login is removed; the record itself is not needed.
void logoutWithStore(const KvStoreHandle& store, const Report<bool>& report) {
    loadLoginRecord(store, Callbacks<LastLoginRecord>{
                               [store, report](LastLoginRecord) { removeLoginRecord(store, report); },
                               [report](SdkError error) { logoutFailed(report, std::move(error)); }});
}

}  // namespace

void LogoutUser(std::optional<Callbacks<bool>> cb) {
    auto report = MakeReport(cb ? std::move(*cb) : Callbacks<bool>{});
    const auto opened = OpenStoreFor(report, FromError);
    if (!opened) return;
    const KvStoreHandle store = *opened;
    logoutWithStore(store, report);
}

}  // namespace tavorn
