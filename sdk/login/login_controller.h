#pragma once
// Drives one web login: refuses platforms without a web login, opens the login
// window on the account service's login page, watches the addresses it starts to
// navigate to, and hands the end-of-login address to the redirect handling.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sdk/common/model/platform.h"
#include "sdk/common/model/window_options.h"
#include "sdk/common/model/window_rect.h"
#include "sdk/login/login_controller_listeners.h"

namespace tavorn {

struct LoginOptions {
    ::tavorn::Platform Platform = 0;
    std::shared_ptr<WindowRect> Rect;  // null: the default placement
    // Null: StartLogin makes zeroed options and stores them here.
    std::shared_ptr<WindowOptions> Window;
};

// Starts one login and returns once the window's thread runs (or after reporting a
// refused argument on this thread). Every outcome reaches `listener`, exactly one of
// OnLoginFailed and OnLoginSuccess per login, once the login window is gone (so
// after OnWindowClosedByUser, when the player closed it):
// - options null, platform 0 or 4: 1006; another platform but 1: 1001 (window -1);
// - no web view runtime, or an engine that gave up: 1004 (window -1);
// - the player closed the window before the end-of-login address: 1002, after
//   OnWindowClosedByUser;
// - otherwise the redirect handling's outcome. A later end-of-login address of the
//   same window is not handled again.
void StartLogin(LoginOptions* options, std::shared_ptr<LoginListener> listener);

// Builds the page address from `display` and `responseType` and opens the window.
void OpenLoginPage(LoginOptions* options, const std::string& display, const std::string& responseType,
                   std::shared_ptr<WindowUrlListener> urlListener);

}  // namespace tavorn
