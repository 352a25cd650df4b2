#include "sdk/exports/host_login_options.h"

#include "sdk/exports/host_platform.h"

namespace tavorn {

LoginOptions LoginOptionsFromHost(const login_params& params) {
    LoginOptions options;
    options.Platform = PlatformFromHost(params.platform);
    if (params.rect) {
        const int32_t* r = params.rect;
        options.Rect = std::make_shared<WindowRect>(WindowRect{r[0], r[1], r[2], r[3]});
    }
    return options;
}

}  // namespace tavorn
