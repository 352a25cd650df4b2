// Reading the token or the page's error out of the end-of-login address.
#include <optional>
#include <string>
#include <string_view>

#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/model/url_parts.h"
#include "sdk/common/model/utf8.h"
#include "sdk/login/login_texts.h"
#include "sdk/login/redirect_handler.h"

namespace tavorn {
namespace {

// Why `ref` (fragment already cut) is no URI reference, or empty when it is one.
std::string ReferenceFault(std::string_view ref) {
    for (char c : ref) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "control character in the address";
    }
    const std::string_view beforeQuery = ref.substr(0, ref.find('?'));
    if (std::string decoded; !PercentDecode(beforeQuery, decoded)) return "malformed escape in the address";
    std::string_view rest = beforeQuery;
    const auto colon = rest.find(':');
    const auto slash = rest.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
        if (colon == 0) return "the address has no scheme";
        if (!IsSchemeName(rest.substr(0, colon))) return "invalid scheme in the address";
        rest.remove_prefix(colon + 1);
    }
    if (rest.substr(0, 2) == "//") {
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find('/'));
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        const auto split = SplitAuthority(authority);
        if (!split)
            return authority.find(']') == std::string_view::npos ? "unclosed bracket in the address's host"
                                                                : "invalid host in the address";
        if (split->port && !IsPortText(*split->port)) return "invalid port in the address";
        if (authority.find(' ') != std::string_view::npos) return "space in the address's host";
    }
    return {};
}

}  // namespace

AddressText queryParam(std::string_view url, std::string_view name) {
    const std::string_view ref = url.substr(0, url.find('#'));
    if (const std::string fault = ReferenceFault(ref); !fault.empty())
        return {"", NewSdkError(1006).AppendMessage(std::string(login_texts::kAddressUnparsable) + fault)};
    const auto q = ref.find('?');
    if (q == std::string_view::npos) return {};
    // Malformed pairs (a broken escape, a ";") are skipped by the decoder.
    const UrlValues values = ParseQuery(ref.substr(q + 1));
    const auto found = values.find(std::string(name));
    if (found == values.end() || found->second.empty()) return {};
    return {found->second.front(), std::nullopt};
}

AddressText requireQueryParam(std::string_view url, std::string_view name) {
    AddressText found = queryParam(url, name);
    if (found.Error || !found.Value.empty()) return found;
    if (auto pageError = redirectError(url)) return {"", std::move(*pageError)};
    return {"", NewSdkError(1006).AppendMessage(std::string(login_texts::kAddressMissingParam) + "\"" +
                                                std::string(name) + "\"")};
}

AddressText redirectToken(std::string_view url) {
    AddressText token = requireQueryParam(url, service::kRedirectTokenParam);
    // The record writer would replace the broken bytes, so the stored token would
    // no longer be the one the service issued.
    if (!token.Error && WellFormedUtf8(token.Value) != token.Value)
        return {"", NewSdkError(1006).AppendMessage(login_texts::kTokenNotUtf8)};
    return token;
}

std::optional<SdkError> redirectError(std::string_view url) {
    const AddressText error = queryParam(url, service::kRedirectErrorParam);
    if (error.Error || error.Value.empty()) return std::nullopt;
    if (error.Value == service::kRedirectUserBanValue) return NewSdkError(3006);
    // The page's own text: kept short and on one line for the host's message and the log.
    return SdkError(3000, OneLineUtf8(error.Value, kPageErrorMaxBytes));
}

}  // namespace tavorn
