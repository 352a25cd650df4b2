#include "sdk/login/login_state_listeners.h"

#include <mutex>
#include <utility>

#include "sdk/account/records/login_record.h"

namespace tavorn {

void LoginStateListeners::ForEach(const std::function<void(std::size_t, const std::any&)>& fn) const {
    std::shared_lock<std::shared_mutex> lock(lock_);
    for (std::size_t i = 0; i < elements_.size(); ++i) fn(i, elements_[i]);
}

void LoginStateListeners::Notify(bool loggedIn) const {
    ForEach([loggedIn](std::size_t, const std::any& element) {
        const auto* observer = std::any_cast<LoginStateObserver>(&element);
        if (!observer || !*observer) return;
        try {
            (*observer)(loggedIn);
        } catch (...) {
            // one observer's fault must not keep the others from hearing it
        }
    });
}

void LoginStateListeners::Add(std::any element) {
    std::unique_lock<std::shared_mutex> lock(lock_);
    elements_.push_back(std::move(element));
}

void LoginStateListeners::Clear() {
    std::unique_lock<std::shared_mutex> lock(lock_);
    elements_.clear();
}

LoginStateListeners& loginStateListeners() {
    // Never destroyed: nothing of the library runs at unload.
    static auto* listeners = new LoginStateListeners;
    return *listeners;
}

void setRecordAndNotify(std::shared_ptr<const LastLoginRecord> record) {
    setLastLoginRecord(std::move(record));
    loginStateListeners().Notify(true);
}

}  // namespace tavorn
