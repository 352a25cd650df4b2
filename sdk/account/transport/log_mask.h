#pragma once
// Keeps credentials out of log lines: token values in query parameters, form and
// JSON members, the signature header and cookie headers are replaced by a mask.
// Bodies and header values are searched as text, so a body cut short, or one that
// is not JSON at all, is masked as surely as a well-formed one.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/account/transport/http_message.h"

namespace tavorn {

// True for a parameter or member name that carries a credential.
bool IsSecretName(std::string_view name);
bool IsSecretHeader(std::string_view name);

// The address without its fragment, secret query parameters masked.
std::string MaskUrl(std::string_view url);
// A query string or form body ("a=1&b=2").
std::string MaskForm(std::string_view form);
// Every "name=value" with a secret name, wherever it stands in the text (a form
// body, an address inside a JSON string, a header value).
std::string MaskParameters(std::string_view text);
// Every JSON member value under a secret key, whether or not the text parses.
std::string MaskJsonMembers(std::string_view text);
// The body as sent or received, with both kinds of secret masked and nothing else
// changed.
std::string MaskBody(std::string_view body);
// Each header name with its list of values: secret headers masked whole, secret
// parameters masked in every other value (Location, Content-Location, Refresh and
// Link all carry addresses).
nlohmann::json MaskedHeaders(const HttpHeaders& headers);

}  // namespace tavorn
