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

namespace {

std::mutex& BeforeRecordSetLock() {
    static std::mutex lock;
    return lock;
}

std::function<void()>& BeforeRecordSet() {
    // Never destroyed: nothing of the library runs at unload.
    static auto* hook = new std::function<void()>;
    return *hook;
}

}  // namespace

void SetBeforeRecordSetForTests(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(BeforeRecordSetLock());
    BeforeRecordSet() = std::move(hook);
}

void setRecordAndNotify(std::shared_ptr<const LastLoginRecord> record) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(BeforeRecordSetLock());
        hook = BeforeRecordSet();
    }
    if (hook) hook();
    setLastLoginRecord(std::move(record));
    loginStateListeners().Notify(true);
}

}  // namespace tavorn
