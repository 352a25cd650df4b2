// The Login export: the controller's listener turned into the host's result. The
// controller reports only once the login window is gone, so the host's
// window-closed function, called from that window's close, never runs once Login
// has returned.
#include <memory>

#include "sdk/exports/host_exports.h"
#include "sdk/exports/host_login_options.h"
#include "sdk/exports/waiting_export.h"
#include "sdk/login/login_controller.h"

namespace tavorn::host {

void Login(const login_params* params, login_callback on_result, window_closed_callback on_window_closed) {
    RunAndDeliver<login_result>(on_result, [&](const ResultReporter<login_result>& report) {
        auto listener = std::make_shared<LoginListenerFuncs>();
        listener->LoginSuccess = [report](std::int32_t, const LoginSuccessInfo& info) { report.Report(info); };
        listener->LoginFailed = [report](std::int32_t, const SdkError& error) { report.Report(error); };
        // Called with no lock of the library held: the host may take its time, or
        // call other exports, while this Login waits for the window to go.
        listener->WindowClosedByUser = [on_window_closed] {
            if (on_window_closed) on_window_closed();
        };
        if (!params) {
            StartLogin(nullptr, std::move(listener));
            return;
        }
        LoginOptions options = LoginOptionsFromHost(*params);
        StartLogin(&options, std::move(listener));
    });
}

}  // namespace tavorn::host
