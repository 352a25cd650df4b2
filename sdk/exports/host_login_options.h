#pragma once
// The host's login parameters as the controller's login options.
#include "libtavorn_pc_sdk.h"
#include "sdk/login/login_controller.h"

namespace tavorn {

// The platform through the host table; the rectangle copied when given; no window
// options (the controller makes them).
LoginOptions LoginOptionsFromHost(const login_params& params);

}  // namespace tavorn
