#include "sdk/login/login_page_url.h"

#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/model/url_parts.h"

namespace tavorn {

std::string buildLoginPageUrl(const std::map<std::string, std::string>& parameters) {
    const std::string base = NewAccountApiHost()->BuildBaseUrl(true);
    const std::string_view page = service::kLoginPagePath;

    auto parts = ParseUrl(base);
    UrlValues query = parts ? ParseQuery(parts->Query()) : UrlValues{};
    for (const auto& [name, value] : parameters) query[name] = {value};
    if (!parts) {
        // Only a host override outside the host pattern could get here; the address
        // is still built from the text as it stands.
        return base + "/" + std::string(page) + "?" + EncodeForm(query);
    }
    std::string path = parts->Path();
    if (path.empty() || path.back() != '/') path += '/';
    path += page;
    return parts->scheme + "://" + parts->Authority() + path + "?" + EncodeForm(query);
}

bool IsEndOfLoginAddress(std::string_view address) {
    return address.starts_with(service::kEndOfLoginPrefix);
}

std::string_view AddressForLog(std::string_view address) { return address.substr(0, address.find_first_of("?#")); }

}  // namespace tavorn
