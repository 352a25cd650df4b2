#include "sdk/common/model/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "sdk/common/model/hex_digits.h"
#include "sdk/common/model/utf8.h"

namespace tavorn {
namespace {

constexpr std::string_view kNonFinite = "JSON: a number that is not finite cannot be written";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    AppendHexByte(out, static_cast<unsigned char>(code >> 8));
    AppendHexByte(out, static_cast<unsigned char>(code & 0xFF));
}

// Shortest digits and decimal exponent, laid out as the text rule wants.
template <class F>
std::optional<std::string> NumberText(F value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::string(std::signbit(value) ? "-0" : "0");
    char buf[64];
    // Scientific shortest form: "-d.ddde-07"; its digits are the shortest round trip.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // drop the point
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string out = negative ? "-" : "";
    F magnitude = std::fabs(value);
    if (magnitude < static_cast<F>(1e-6) || magnitude >= static_cast<F>(1e21)) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
        return out;
    }
    int point = exponent + 1;  // digits before the decimal point
    int n = static_cast<int>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else if (point >= n) {
        out += digits;
        out.append(static_cast<size_t>(point - n), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(point));
        out += '.';
        out.append(digits, static_cast<size_t>(point));
    }
    return out;
}

// False when a number below is not finite; `out` is then incomplete.
template <class Json>
bool WriteJson(std::string& out, const Json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
        case nlohmann::json::value_t::binary:
            out += "null";
            return true;
        case nlohmann::json::value_t::boolean:
            out += value.template get<bool>() ? "true" : "false";
            return true;
        case nlohmann::json::value_t::number_integer:
            out += std::to_string(value.template get<std::int64_t>());
            return true;
        case nlohmann::json::value_t::number_unsigned:
            out += std::to_string(value.template get<std::uint64_t>());
            return true;
        case nlohmann::json::value_t::number_float: {
            auto text = JsonNumberText(value.template get<double>());
            if (!text) return false;
            out += *text;
            return true;
        }
        case nlohmann::json::value_t::string:
            AppendJsonString(out, value.template get_ref<const std::string&>());
            return true;
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                if (!WriteJson(out, item)) return false;
            }
            out += ']';
            return true;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, it.key());
                out += ':';
                if (!WriteJson(out, it.value())) return false;
            }
            out += '}';
            return true;
        }
    }
    out += "null";
    return true;
}

template <class Json>
Result<std::string> WholeText(const Json& value) {
    std::string out;
    if (!WriteJson(out, value)) return NonFiniteNumberFailure();
    return out;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        switch (b) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case 0x08: out += "\\b"; ++i; continue;
            case 0x09: out += "\\t"; ++i; continue;
            case 0x0A: out += "\\n"; ++i; continue;
            case 0x0C: out += "\\f"; ++i; continue;
            case 0x0D: out += "\\r"; ++i; continue;
            case '<': case '>': case '&': AppendUnicodeEscape(out, b); ++i; continue;
            default: break;
        }
        if (b < 0x20) {
            AppendUnicodeEscape(out, b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        unsigned code = 0;
        size_t len = Utf8SequenceLength(text, i, &code);
        if (len == 0) {
            out += "\\ufffd";
            ++i;
        } else if (code == 0x2028 || code == 0x2029) {
            // Some readers take these two as line breaks.
            AppendUnicodeEscape(out, code);
            i += len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::optional<std::string> JsonNumberText(double value) { return NumberText(value); }
std::optional<std::string> JsonNumberText(float value) { return NumberText(value); }

Failure NonFiniteNumberFailure() {
    return Failure(std::make_error_code(std::errc::invalid_argument), std::string(kNonFinite));
}

Result<std::string> JsonText(const nlohmann::json& value) { return WholeText(value); }
Result<std::string> JsonText(const nlohmann::ordered_json& value) { return WholeText(value); }

}  // namespace tavorn
