#pragma once
// The common road of the exports that wait: the operation reports into a queue of
// one record, the calling thread takes it, hands it to the host's function and frees
// it when that returns.
#include <memory>

#include "libtavorn_pc_sdk.h"
#include "sdk/common/model/callbacks.h"
#include "sdk/common/model/one_element_queue.h"
#include "sdk/exports/host_results.h"

namespace tavorn {

template <class Record>
struct RecordOf;
template <>
struct RecordOf<login_result> {
    static login_result Of(const LoginSuccessInfo& v) { return LoginResultOf(v); }
    static login_result Of(const SdkError& e) { return LoginResultOf(e); }
};
template <>
struct RecordOf<logout_result> {
    static logout_result Of(bool v) { return LogoutResultOf(v); }
    static logout_result Of(const SdkError& e) { return LogoutResultOf(e); }
};
template <>
struct RecordOf<exchange_result> {
    static exchange_result Of(const TokenExchangeResult& v) { return ExchangeResultOf(v); }
    static exchange_result Of(const SdkError& e) { return ExchangeResultOf(e); }
};
template <>
struct RecordOf<user_info_result> {
    static user_info_result Of(const UserProfile& v) { return UserInfoResultOf(v); }
    static user_info_result Of(const SdkError& e) { return UserInfoResultOf(e); }
};

// Builds records on the reporting thread and puts them on the queue; only the first
// report of a call is kept, and a later one is freed where it was made.
template <class Record>
class ResultReporter {
public:
    using Queue = OneElementQueue<HostResult<Record>>;

    explicit ResultReporter(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}

    template <class Value>
    void Report(const Value& value) const noexcept {
        try {
            queue_->Put(HostResult<Record>(RecordOf<Record>::Of(value)));
        } catch (...) {
            ReportInternalError();
        }
    }

    template <class Value>
    Callbacks<Value> AsCallbacks() const {
        auto self = *this;
        return {[self](Value v) { self.Report(v); }, [self](SdkError e) { self.Report(e); }};
    }

    void ReportInternalError() const noexcept {
        try {
            queue_->Put(HostResult<Record>(RecordOf<Record>::Of(NewSdkError(-1))));
        } catch (...) {
        }
    }

private:
    std::shared_ptr<Queue> queue_;
};

// Runs `start(reporter)`, waits for its one record, calls `on_result` with the
// record (when the host gave one) and frees it. An exception out of `start` is
// reported as an internal error, unless the operation had already reported.
template <class Record, class Start>
void RunAndDeliver(void (*on_result)(Record), Start&& start) {
    auto queue = std::make_shared<typename ResultReporter<Record>::Queue>();
    const ResultReporter<Record> reporter(queue);
    try {
        start(reporter);
    } catch (...) {
        reporter.ReportInternalError();
    }
    HostResult<Record> result = queue->Take();
    if (on_result) on_result(result.get());
}

}  // namespace tavorn
