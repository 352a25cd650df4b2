#include "sdk/account/log_mask.h"

#include "sdk/account/http_texts.h"
#include "sdk/account/service_texts.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/json_text.h"
#include "sdk/common/model/utf8.h"

namespace tavorn {
namespace {

// Percent-decoded form name, so that "acc%65ss_token" is caught too.
std::string FormName(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (raw[i] == '%' && i + 2 < raw.size() + 0 && hex(raw[i + 1]) >= 0 && hex(raw[i + 2]) >= 0) {
            out += char(hex(raw[i + 1]) * 16 + hex(raw[i + 2]));
            i += 2;
        } else {
            out += raw[i] == '+' ? ' ' : raw[i];
        }
    }
    return out;
}


void MaskJson(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (IsSecretName(it.key()) && !it.value().is_null()) it.value() = http_texts::kMask;
            else MaskJson(it.value());
        }
    } else if (value.is_array()) {
        for (auto& v : value) MaskJson(v);
    }
}

}  // namespace

bool IsSecretName(std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower.find("token") != std::string::npos || lower == service::kExchangeCodeParam ||
           lower.find("secret") != std::string::npos || lower.find("signature") != std::string::npos ||
           lower.find("password") != std::string::npos;
}

bool IsSecretHeader(std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower == AsciiLower(service::kSignatureHeader) || lower == "cookie" || lower == "set-cookie" ||
           lower == "cookie2" || lower == "set-cookie2" || lower == "authorization" ||
           lower == "proxy-authorization";
}

std::string MaskForm(std::string_view form) {
    std::string out;
    size_t pos = 0;
    while (pos <= form.size()) {
        auto end = form.find('&', pos);
        if (end == std::string_view::npos) end = form.size();
        const std::string_view pair = form.substr(pos, end - pos);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && IsSecretName(FormName(pair.substr(0, eq))))
            out += std::string(pair.substr(0, eq + 1)) + std::string(http_texts::kMask);
        else
            out += pair;
        if (end < form.size()) out += '&';
        pos = end + 1;
    }
    return out;
}

std::string MaskUrl(std::string_view url) {
    if (const auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
    const auto q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, q + 1)) + MaskForm(url.substr(q + 1));
}

std::string MaskBody(std::string_view body) {
    if (body.empty()) return {};
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) parsed = nlohmann::json::parse(WellFormedUtf8(body), nullptr, false);  // the reader refuses ill-formed UTF-8
    if (!parsed.is_discarded()) {
        MaskJson(parsed);
        auto text = JsonText(parsed);
        return text ? std::move(*text) : std::string();
    }
    if (body.find('=') != std::string_view::npos) return MaskForm(body);
    return std::string(body);
}

nlohmann::json MaskedHeaders(const HttpHeaders& headers) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : headers.Fields()) {
        auto& list = out[name];
        if (!list.is_array()) list = nlohmann::json::array();
        list.push_back(IsSecretHeader(name) ? std::string(http_texts::kMask) : value);
    }
    return out;
}

}  // namespace tavorn
