#pragma once
// Keeps credentials out of log lines: token values in query parameters, form and
// JSON members, the signature header and cookie headers are replaced by a mask.
// Bodies and header values are searched as text, so a body cut short, or one that
// is not JSON at all, is masked as surely as a well-formed one. The exact secret
// values a call carried are masked too, wherever they turn up again: in free text,
// or under a name no rule knows.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
// parameters and `secrets` masked in every other value (Location, Content-Location,
// Refresh and Link all carry addresses).
nlohmann::json MaskedHeaders(const HttpHeaders& headers, const std::vector<std::string>& secrets = {});

// Shorter values are masked by their names only: masking every occurrence of a
// two-letter value would leave nothing readable.
inline constexpr std::size_t kMinMaskedValueLength = 6;

// Adds to `into` (once each) the values the masks above hide in `text`: secret
// parameters as written and decoded, the texts inside secret JSON members.
void CollectSecretValues(std::string_view text, std::vector<std::string>& into);
// The same for header values, and the signature header's value itself.
void CollectSecretValues(const HttpHeaders& headers, std::vector<std::string>& into);
// Adds one secret value (the application's secret, say) unless it is already there
// or too short to be masked by value.
void AddSecretValue(std::string value, std::vector<std::string>& into);
// `text` with every occurrence of each secret, as written, form-escaped or
// JSON-escaped, replaced by the mask.
std::string MaskSecretValues(std::string text, const std::vector<std::string>& secrets);

}  // namespace tavorn
