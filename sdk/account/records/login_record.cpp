#include "sdk/account/records/login_record.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

#include "sdk/account/records/account_record_texts.h"
#include "sdk/common/log/log.h"

namespace tavorn {
namespace {

// Never destroyed: workers may still read the record while the process exits.
std::shared_mutex& RecordLock() {
    static auto& lock = *new std::shared_mutex();
    return lock;
}

std::shared_ptr<const LastLoginRecord>& CurrentRecord() {
    static auto& record = *new std::shared_ptr<const LastLoginRecord>();
    return record;
}

}  // namespace

void setLastLoginRecord(std::shared_ptr<const LastLoginRecord> record) {
    std::shared_ptr<const LastLoginRecord> previous;
    {
        std::unique_lock lock(RecordLock());
        previous = std::exchange(CurrentRecord(), std::move(record));
    }
    // `previous` is dropped here, outside the lock.
}

LoginRecordLookup getLastLoginRecord() {
    std::shared_lock lock(RecordLock());
    const auto& current = CurrentRecord();
    if (!current) {
        log::D(account_texts::kLoginRecordLogTag, account_texts::kNoLoginRecord);
        return {std::nullopt, NewSdkError(3008)};
    }
    LastLoginRecord copy = *current;
    if (!copy.TokenRet.IsValid()) return {std::nullopt, NewSdkError(3007)};
    return {std::move(copy), std::nullopt};
}

}  // namespace tavorn
