#pragma once
// The process-wide current login record: set by a login or a restore, cleared by a
// logout, read (as a copy) by the profile request.
#include <memory>
#include <optional>

#include "sdk/account/records/token_records.h"
#include "sdk/common/errors/sdk_error.h"

namespace tavorn {

// Takes the record over; null clears the current record.
void setLastLoginRecord(std::shared_ptr<const LastLoginRecord> record);

struct LoginRecordLookup {
    std::optional<LastLoginRecord> Record;  // a copy; set only without Error
    std::optional<SdkError> Error;          // 3008 without a record, 3007 with an invalid token
};

LoginRecordLookup getLastLoginRecord();

}  // namespace tavorn
