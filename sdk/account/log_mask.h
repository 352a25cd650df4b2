#pragma once
// Keeps credentials out of log lines: token values in query parameters, form and
// JSON members, the signature header and cookie headers are replaced by a mask.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/account/http_message.h"

namespace tavorn {

// True for a parameter or member name that carries a credential.
bool IsSecretName(std::string_view name);
bool IsSecretHeader(std::string_view name);

std::string MaskUrl(std::string_view url);
// A query string or form body ("a=1&b=2").
std::string MaskForm(std::string_view form);
// A body as text: JSON members masked when it is JSON, parameters when it is a form.
std::string MaskBody(std::string_view body);
// Each header name with its list of values, secret ones masked.
nlohmann::json MaskedHeaders(const HttpHeaders& headers);

}  // namespace tavorn
