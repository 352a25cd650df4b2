// Reading the stored login record for a caller that waits.
#include <memory>
#include <utility>

#include "sdk/common/model/one_element_queue.h"
#include "sdk/login/login_flows.h"
#include "sdk/login/login_record_store.h"
#include "sdk/store/kv_store.h"

namespace tavorn {
namespace {

struct recordResult {
    std::shared_ptr<const LastLoginRecord> Record;  // null on failure
    std::optional<SdkError> Error;                  // none on success
};

}  // namespace

LastLoginInfo GetLastLoginRecordSync() {
    auto opened = openKvStore();
    if (!opened) return {std::nullopt, FromError(opened.failure())};
    const KvStoreHandle store = *opened;
    auto queue = std::make_shared<OneElementQueue<recordResult>>();
    loadLoginRecord(store, Callbacks<LastLoginRecord>{
                               [queue](LastLoginRecord record) {
                                   queue->Put({std::make_shared<const LastLoginRecord>(std::move(record)), std::nullopt});
                               },
                               [queue](SdkError error) { queue->Put({nullptr, std::move(error)}); }});
    const recordResult got = queue->Take();
    store.closeStore();
    if (got.Record) return {MakeLoginSuccessInfo(*got.Record), std::nullopt};
    return {std::nullopt, got.Error ? *got.Error : NewSdkError(-1)};
}

}  // namespace tavorn
