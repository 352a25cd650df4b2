#pragma once
// The one report of a login operation. The store handle the flow opened is closed
// first, then exactly one of the two callbacks runs, once; an exception out of a
// callback stays here. When no path reported, the last reference reports an internal
// error, so nobody waits for ever on a dropped step.
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/callbacks.h"
#include "sdk/login/login_texts.h"
#include "sdk/store/kv_store.h"

namespace tavorn {

template <class T>
class FlowReport {
public:
    explicit FlowReport(Callbacks<T> cb) : cb_(std::move(cb)) {}
    ~FlowReport() { Fail(NewSdkError(-1).AppendMessage(login_texts::kNoReport)); }
    FlowReport(const FlowReport&) = delete;
    FlowReport& operator=(const FlowReport&) = delete;

    // Set before the first asynchronous step; closed by CloseStore or the report.
    void HoldStore(KvStoreHandle store) { store_ = std::move(store); }

    // Closes the held store once; later calls do nothing.
    void CloseStore() noexcept {
        if (closed_.exchange(true) || !store_) return;
        try {
            store_->closeStore();
        } catch (...) {
        }
    }

    void Succeed(T value) noexcept {
        if (!Claim()) return;
        try {
            if (cb_.OnSuccess) cb_.OnSuccess(std::move(value));
        } catch (...) {
        }
    }

    void Fail(SdkError error) noexcept {
        if (!Claim()) return;
        try {
            if (cb_.OnError) cb_.OnError(std::move(error));
        } catch (...) {
        }
    }

private:
    bool Claim() noexcept {
        if (reported_.exchange(true)) return false;
        CloseStore();
        return true;
    }

    Callbacks<T> cb_;
    std::optional<KvStoreHandle> store_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> reported_{false};
};

template <class T>
using Report = std::shared_ptr<FlowReport<T>>;

template <class T>
Report<T> MakeReport(Callbacks<T> cb) {
    return std::make_shared<FlowReport<T>>(std::move(cb));
}

// Opens the store for a flow and hands it to the flow's report, which closes it; when
// it cannot be opened, the report fails with `convert`(the open's failure).
template <class T, class Convert>
std::optional<KvStoreHandle> OpenStoreFor(const Report<T>& report, Convert convert) {
    auto opened = openKvStore();
    if (!opened) {
        report->Fail(convert(opened.failure()));
        return std::nullopt;
    }
    report->HoldStore(*opened);
    return *opened;
}

// Callbacks that end in `report` unchanged.
template <class T>
Callbacks<T> ReportTo(Report<T> report) {
    return Callbacks<T>{[report](T value) { report->Succeed(std::move(value)); },
                        [report](SdkError error) { report->Fail(std::move(error)); }};
}

}  // namespace tavorn
