// Bringing back the stored login.
#include <chrono>
#include <memory>
#include <utility>

#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"
#include "sdk/login/flow_report.h"
#include "sdk/login/login_clock.h"
#include "sdk/login/login_flows.h"
#include "sdk/login/login_record_store.h"
#include "sdk/login/login_state_listeners.h"
#include "sdk/store/device_id.h"
#include "sdk/store/kv_store.h"

namespace tavorn {
namespace {

constexpr std::int64_t kDefaultIntervalSeconds = 3600;
// A token that expires sooner is not checked again.
constexpr std::int64_t kExpiresSoonSeconds = 48 * 3600;

// The configured re-check interval in whole seconds; one hour unless one above zero is set.
std::int64_t InspectIntervalSeconds() {
    const auto config = CurrentConfig();
    if (!config || config->TokenInspectInterval.count() <= 0) return kDefaultIntervalSeconds;
    return std::chrono::duration_cast<std::chrono::seconds>(config->TokenInspectInterval).count();
}

// Checked no longer ago than the interval; a check time in the future counts too.
bool CheckedWithin(std::int64_t lastInspect, std::int64_t now, std::int64_t interval) {
    std::int64_t elapsed = 0;
    if (__builtin_sub_overflow(now, lastInspect, &elapsed)) return lastInspect > now;
    return elapsed <= interval;
}

// The record becomes the current one while the store is still held, so a logout
// waiting at the open comes wholly before or wholly after it.
void finishRestore(const Report<LoginSuccessInfo>& report, LastLoginRecord record) {
    const LoginSuccessInfo info = MakeLoginSuccessInfo(record);
    setRecordAndNotify(std::make_shared<const LastLoginRecord>(std::move(record)));
    report->CloseStore();
    report->Succeed(info);
}

void restoreFromStore(const KvStoreHandle& store, const Report<LoginSuccessInfo>& report) {
    loadLoginRecord(
        store, Callbacks<LastLoginRecord>{
                   [store, report](LastLoginRecord record) {
                       log::D(login_texts::kLogTag, login_texts::kRestoreLoaded);
                       const std::int64_t now = LoginNow();
                       if (CheckedWithin(record.LastInspectTime, now, InspectIntervalSeconds())) {
                           log::D(login_texts::kLogTag, login_texts::kRestoreRecent);
                           finishRestore(report, std::move(record));
                           return;
                       }
                       // A loaded token is valid, so its expiry lies ahead of now.
                       if (record.TokenRet.ExpiryTime - now < kExpiresSoonSeconds) {
                           log::D(login_texts::kLogTag, login_texts::kRestoreExpiresSoon);
                           report->Fail(NewSdkError(3003));
                           return;
                       }
                       verifyAndStoreLogin(store,
                                           Callbacks<LastLoginRecord>{
                                               [report](LastLoginRecord checked) {
                                                   finishRestore(report, std::move(checked));
                                               },
                                               [report](SdkError error) { report->Fail(std::move(error)); }},
                                           std::move(record));
                   },
                   [report](SdkError error) { report->Fail(std::move(error)); }});
}

}  // namespace

void RestoreLoginFlow(Callbacks<LoginSuccessInfo> cb) {
    auto report = MakeReport(std::move(cb));
    const auto opened = OpenStoreFor(report, [](const Failure& failure) {
        return NewSdkError(3000).AppendMessage(failure.Text());
    });
    if (!opened) return;
    const KvStoreHandle store = *opened;
    // A failed refresh does not stop the restore.
    RefreshDeviceId(store, Callbacks<bool>{[store, report](bool) { restoreFromStore(store, report); },
                                           [store, report](SdkError) { restoreFromStore(store, report); }});
}

}  // namespace tavorn
