// The Login export: the controller's listener turned into the host's result, and the
// host's window-closed function kept from running once Login has returned.
#include <memory>
#include <mutex>

#include "sdk/exports/host_exports.h"
#include "sdk/exports/host_login_options.h"
#include "sdk/exports/waiting_export.h"
#include "sdk/login/login_controller.h"

namespace tavorn::host {
namespace {

// The window may outlive the call by the close delay; a player who closes it then
// is not reported to a host whose Login has already returned.
class WindowClosedRelay {
public:
    explicit WindowClosedRelay(window_closed_callback fn) : fn_(fn) {}

    void Call() {
        std::lock_guard<std::mutex> hold(lock_);
        if (fn_ && !finished_) fn_();
    }
    // Waits for a call under way.
    void Finish() {
        std::lock_guard<std::mutex> hold(lock_);
        finished_ = true;
    }

private:
    std::mutex lock_;
    const window_closed_callback fn_;
    bool finished_ = false;
};

}  // namespace

void Login(const login_params* params, login_callback on_result, window_closed_callback on_window_closed) {
    auto relay = std::make_shared<WindowClosedRelay>(on_window_closed);
    RunAndDeliver<login_result>(
        on_result,
        [&](const ResultReporter<login_result>& report) {
            auto listener = std::make_shared<LoginListenerFuncs>();
            listener->LoginSuccess = [report](std::int32_t, const LoginSuccessInfo& info) { report.Report(info); };
            listener->LoginFailed = [report](std::int32_t, const SdkError& error) { report.Report(error); };
            listener->WindowClosedByUser = [relay] { relay->Call(); };
            if (!params) {
                StartLogin(nullptr, std::move(listener));
                return;
            }
            LoginOptions options = LoginOptionsFromHost(*params);
            StartLogin(&options, std::move(listener));
        },
        [&relay] { relay->Finish(); });
}

}  // namespace tavorn::host
