#include "sdk/account/requests/client_info.h"

#include "sdk/account/machine_facts/machine_facts.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/model/text_format.h"
#include "sdk/window/locale_names.h"

namespace tavorn {

std::string ClientInfo() {
    const std::string locale = localeNameOrDefault();
    std::string region = queryLocaleNameA();
    if (region.empty()) region = "US";
    const std::string host = hostNameOrPc();
    const std::string name(service::kClientInfoName);
    const std::string version(sdkVersion);
    const std::string system(service::kClientInfoSystem);
    return FormatText(service::kClientInfoFormat, name.c_str(), version.c_str(), host.c_str(), system.c_str(),
                      locale.c_str(), region.c_str(), "");
}

std::string UserAgent() { return std::string(service::kClientInfoName) + "/" + std::string(sdkVersion); }

}  // namespace tavorn
