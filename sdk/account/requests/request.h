#pragma once
// One call to the account or device service: its record, and the exchange that turns
// it into an HTTP request through the shared client.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/param_value.h"
#include "sdk/account/requests/raw_response.h"
#include "sdk/account/transport/http_message.h"
#include "sdk/account/transport/request_context.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

using ContentType = std::string;
inline constexpr std::string_view kContentTypeJson = "application/json";
inline constexpr std::string_view kContentTypeForm = "application/x-www-form-urlencoded";

struct Request;

class ParamSignatureEncryptor {
public:
    virtual ~ParamSignatureEncryptor() = default;
    virtual std::string GenerateRequestSignature(const Request& request) const = 0;
};

// HMAC-SHA256 of the parameters' JSON text, keyed with the configuration's secret.
class HmacSignatureEncryptor final : public ParamSignatureEncryptor {
public:
    std::string GenerateRequestSignature(const Request& request) const override;
};

struct Request {
    std::shared_ptr<const ApiHost> Host;
    std::string Path;
    std::optional<tavorn::Params> Params;  // query of a GET, body of a POST
    tavorn::ContentType ContentType;       // empty: form encoding
    std::shared_ptr<const ParamSignatureEncryptor> SignatureEncryptor;  // set: signed

    // Never absent: empty without parameters. Null values and empty lists are left out.
    UrlValues ParamsToUrlValues() const;
    std::string encodeParams() const;
    // Empty without parameters or when they cannot be written as JSON.
    std::string paramsJson() const;
};

// The signature header (signed requests only), then the client information.
void setHeaders(const Request& request, HttpHeaders& headers);
void setSignatureHeader(const Request& request, HttpHeaders& headers, const ParamSignatureEncryptor& signer);
void setClientInfoHeader(HttpHeaders& headers);

// "content-type" -> "Content-Type".
std::string CanonicalHeaderName(std::string_view name);

// Sends `method` ("GET" or "POST") for `request` under ctx's deadline and returns the
// body of an answer with a status from 200 to 399. Failures: the request cannot be
// created (address, JSON body, method or content type), no answer came (the
// transport's failure is the cause), the status is outside 200..399 (StatusOf gives
// it), or the body cannot be read.
Result<std::string> DoRequest(const RequestContext& ctx, std::string_view method, const Request& request);

// The status of a status failure of DoRequest, or nullopt for any other failure.
std::optional<int> StatusOf(const Failure& failure);

}  // namespace tavorn
