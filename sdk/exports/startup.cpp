#include "sdk/exports/startup.h"

#include "sdk/account/transport/http_client.h"
#include "sdk/common/config/host_pattern.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/webview/webview_binding.h"
#include "sdk/window/system_functions.h"

namespace tavorn {

void RunStartup() {
    InitErrorMessages();
    InitHostPattern();
    InitHttpClient();
    InitWebViewBinding();
    InitSystemFunctions();
}

}  // namespace tavorn
