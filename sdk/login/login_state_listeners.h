#pragma once
// Who is told when the current login record is set or cleared. The list holds
// elements of any kind; only LoginStateObserver elements are called.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "sdk/account/records/token_records.h"

namespace tavorn {

// Called with true after a new current record was set, false after logout cleared it.
using LoginStateObserver = std::function<void(bool)>;

class LoginStateListeners {
public:
    // Under the read lock, in list order.
    void ForEach(const std::function<void(std::size_t, const std::any&)>& fn) const;
    // Calls every LoginStateObserver with `loggedIn`; an observer that throws does not
    // stop the others.
    void Notify(bool loggedIn) const;
    // Not reachable from the host; the library itself registers nobody.
    void Add(std::any element);
    void Clear();

private:
    mutable std::shared_mutex lock_;
    std::vector<std::any> elements_;
};

// The process-wide list; empty unless a test fills it.
LoginStateListeners& loginStateListeners();

// Makes `record` the current login record, then tells the observers true.
void setRecordAndNotify(std::shared_ptr<const LastLoginRecord> record);

// Tests only: runs on the flow's thread as setRecordAndNotify starts, so a test can
// act between a login's store write and its record becoming the current one. An
// empty function removes it.
void SetBeforeRecordSetForTests(std::function<void()> hook);

}  // namespace tavorn
