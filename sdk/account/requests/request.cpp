#include "sdk/account/requests/request.h"

#include <type_traits>

#include "sdk/account/requests/client_info.h"
#include "sdk/account/requests/hmac_sha256.h"
#include "sdk/account/requests/json_text.h"
#include "sdk/account/requests/request_texts.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/http_client.h"
#include "sdk/account/transport/log_mask.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/model/text_format.h"
#include "sdk/common/model/url_parts.h"

namespace tavorn {
namespace {

class StatusCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "http status"; }
    std::string message(int status) const override { return "HTTP status " + std::to_string(status); }
};

const StatusCategory& StatusErrors() {
    // Never destroyed: status errors may outlive the process's static objects.
    static const auto& category = *new StatusCategory();
    return category;
}

}  // namespace

std::string HmacSignatureEncryptor::GenerateRequestSignature(const Request& request) const {
    auto config = CurrentConfig();
    return HmacSha256Hex(config ? config->AppSecret : std::string(), request.paramsJson());
}

UrlValues Request::ParamsToUrlValues() const {
    UrlValues values;
    if (!Params) return values;
    for (const auto& [key, value] : *Params) {
        std::vector<std::string> texts;
        if (const auto* list = std::get_if<std::vector<std::string>>(&value.v)) {
            texts = *list;
        } else if (const auto* items = std::get_if<ParamList>(&value.v)) {
            for (const auto& item : *items) texts.push_back(ParamDefaultText(item));
        } else if (!std::holds_alternative<std::nullptr_t>(value.v)) {
            texts.push_back(ParamDefaultText(value));
        }
        if (!texts.empty()) values[key] = std::move(texts);
    }
    return values;
}

std::string Request::encodeParams() const { return Params ? EncodeForm(ParamsToUrlValues()) : std::string(); }

std::string Request::paramsJson() const {
    if (!Params) return {};
    auto text = JsonText(*Params);
    return text ? *text : std::string();
}

std::string CanonicalHeaderName(std::string_view name) {
    std::string out(name);
    bool start = true;
    for (char& c : out) {
        if (c == '-') {
            start = true;
            continue;
        }
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!start && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        start = false;
    }
    return out;
}

void setSignatureHeader(const Request& request, HttpHeaders& headers, const ParamSignatureEncryptor& signer) {
    headers.Set(CanonicalHeaderName(service::kSignatureHeader),
                std::string(service::kSignaturePrefix) + signer.GenerateRequestSignature(request));
}

void setClientInfoHeader(HttpHeaders& headers) {
    headers.Set(CanonicalHeaderName(service::kClientInfoHeader), ClientInfo());
}

void setHeaders(const Request& request, HttpHeaders& headers) {
    if (request.SignatureEncryptor) setSignatureHeader(request, headers, *request.SignatureEncryptor);
    setClientInfoHeader(headers);
}

std::optional<int> StatusOf(const Failure& failure) {
    if (failure.Code().category() == StatusErrors()) return failure.Code().value();
    return std::nullopt;
}

Result<std::string> DoRequest(const RequestContext& ctx, std::string_view method, const Request& request) {
    using namespace request_texts;
    HttpRequest http;
    std::string address = request.Host ? request.Host->BuildBaseUrl(false) : std::string();
    address += "/" + request.Path;
    // Error texts end up in log lines and in the host's messages: tokens in the query stay masked.
    auto shown = [&] { return MaskUrl(address); };
    auto createError = [&](Failure cause) {
        return Failure::Wrap(FormatText(kCreateFailed, shown().c_str()), std::move(cause));
    };
    if (!request.Host) return createError(Failure(std::string(kBadAddress)));
    if (request.Host->ProductionHost) http.backupHost = request.Host->ProductionHost->BackupHost;

    if (method == "GET") {
        const std::string query = request.encodeParams();
        if (!query.empty()) address += "?" + query;
    } else if (method == "POST") {
        const std::string type = request.ContentType.empty() ? std::string(kContentTypeForm) : request.ContentType;
        if (type == kContentTypeJson) {
            if (request.Params) {
                auto body = JsonText(*request.Params);
                if (!body) return createError(body.failure());
                http.body = std::move(*body);
            } else {
                http.body = "null";
            }
        } else if (type == kContentTypeForm) {
            http.body = request.encodeParams();
        } else {
            return createError(Failure(FormatText(kBadContentType, type.c_str())));
        }
        http.headers.Set(CanonicalHeaderName("content-type"), type);
    } else {
        return createError(Failure(FormatText(kBadMethod, std::string(method).c_str())));
    }
    if (!ParseUrl(address)) return createError(Failure(std::string(kBadAddress)));
    http.method = std::string(method);
    http.url = address;
    setHeaders(request, http.headers);

    auto answer = SharedHttpClient().Do(std::move(http), ctx);
    if (!answer) return Failure::Wrap(FormatText(kSendFailed, shown().c_str()), answer.failure());
    if (answer->status < 200 || answer->status > 399)
        return Failure(std::error_code(answer->status, StatusErrors()),
                       FormatText(kStatusFailed, answer->status, shown().c_str()));
    return std::move(answer->body);
}

}  // namespace tavorn
