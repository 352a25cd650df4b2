#include "sdk/account/transport/redirect_rules.h"

#include <windows.h>
#include <winhttp.h>

#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/common/model/url_parts.h"

namespace tavorn {

bool IsFollowedRedirect(const HttpResponse& answer) {
    switch (answer.status) {
        case 301: case 302: case 303: case 307: case 308:
            return !answer.headers.Get("Location").empty();
        default:
            return false;
    }
}

Result<HttpRequest> RedirectRequest(const HttpRequest& sent, const HttpResponse& answer) {
    const auto base = ParseUrl(sent.url);
    const auto next = base ? ResolveUrl(*base, answer.headers.Get("Location")) : std::nullopt;
    if (!next)
        return Failure(std::error_code(ERROR_WINHTTP_INVALID_URL, std::system_category()),
                       std::string(http_texts::kBadLocation));
    // A 307 or 308 would carry the signed body, and any hop the address's query, in the clear.
    if (base->Secure() && !next->Secure())
        return Failure(std::error_code(ERROR_WINHTTP_REDIRECT_FAILED, std::system_category()),
                       std::string(http_texts::kInsecureRedirect));
    HttpRequest out = sent;
    out.url = next->ToString();
    out.headers.Remove("Host");
    out.headers.Remove("Cookie");  // the client adds the new address's own
    const bool keep = answer.status == 307 || answer.status == 308;
    if (!keep) {
        if (out.method != "GET" && out.method != "HEAD") out.method = "GET";
        out.body.clear();
        for (const char* name : {"Content-Type", "Content-Length", "Content-Encoding", "Content-Language",
                                 "Content-Location"})
            out.headers.Remove(name);
    }
    // Credentials meant for one host do not follow a redirect to another.
    if (base->host != next->host) {
        out.headers.Remove("Authorization");
        out.headers.Remove("Www-Authenticate");
        out.headers.Remove(service::kSignatureHeader);
    }
    return out;
}

}  // namespace tavorn
