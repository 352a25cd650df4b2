#include "sdk/account/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <type_traits>

#include "sdk/common/model/utf8.h"

namespace tavorn {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    out += kHex[(code >> 12) & 0xF];
    out += kHex[(code >> 8) & 0xF];
    out += kHex[(code >> 4) & 0xF];
    out += kHex[code & 0xF];
}

// Writes shortest digits and decimal exponent as the JSON text rule wants.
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

struct NotFinite {};

void Write(std::string& out, const ParamValue& value);

void WriteNumber(std::string& out, std::optional<std::string> text) {
    if (!text) throw NotFinite{};
    out += *text;
}

void Write(std::string& out, const ParamValue& value) {
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::nullptr_t>) {
                out += "null";
            } else if constexpr (std::is_same_v<X, std::string>) {
                AppendJsonString(out, x);
            } else if constexpr (std::is_same_v<X, bool>) {
                out += x ? "true" : "false";
            } else if constexpr (std::is_same_v<X, std::int64_t>) {
                out += std::to_string(x);
            } else if constexpr (std::is_same_v<X, double> || std::is_same_v<X, float>) {
                WriteNumber(out, JsonNumberText(x));
            } else if constexpr (std::is_same_v<X, std::vector<std::string>>) {
                out += '[';
                for (size_t i = 0; i < x.size(); ++i) {
                    if (i) out += ',';
                    AppendJsonString(out, x[i]);
                }
                out += ']';
            } else if constexpr (std::is_same_v<X, ParamList>) {
                out += '[';
                for (size_t i = 0; i < x.size(); ++i) {
                    if (i) out += ',';
                    Write(out, x[i]);
                }
                out += ']';
            } else {
                out += '{';
                for (size_t i = 0; i < x.size(); ++i) {
                    if (i) out += ',';
                    AppendJsonString(out, x[i].first);
                    out += ':';
                    Write(out, x[i].second);
                }
                out += '}';
            }
        },
        value.v);
}

template <class Json>
void WriteJson(std::string& out, const Json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            out += "null";
            break;
        case nlohmann::json::value_t::boolean:
            out += value.template get<bool>() ? "true" : "false";
            break;
        case nlohmann::json::value_t::number_integer:
            out += std::to_string(value.template get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned:
            out += std::to_string(value.template get<std::uint64_t>());
            break;
        case nlohmann::json::value_t::number_float:
            WriteNumber(out, JsonNumberText(value.template get<double>()));
            break;
        case nlohmann::json::value_t::string:
            AppendJsonString(out, value.template get_ref<const std::string&>());
            break;
        case nlohmann::json::value_t::binary:
            out += "null";
            break;
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                WriteJson(out, item);
            }
            out += ']';
            break;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, it.key());
                out += ':';
                WriteJson(out, it.value());
            }
            out += '}';
            break;
        }
    }
}

template <class Fn>
Result<std::string> Guarded(Fn&& fn) {
    std::string out;
    try {
        fn(out);
    } catch (const NotFinite&) {
        return Failure(std::make_error_code(std::errc::invalid_argument),
                       "JSON: a number that is not finite cannot be written");
    }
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
        unsigned code = 0;
        size_t len = Utf8SequenceLength(text, i, &code);
        if (len == 0) {
            out += "\\ufffd";
            ++i;
        } else if (code == 0x2028 || code == 0x2029) {
            AppendUnicodeEscape(out, code);
            i += len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    out += '"';
}

std::optional<std::string> JsonNumberText(double value) { return NumberText(value); }
std::optional<std::string> JsonNumberText(float value) { return NumberText(value); }

Result<std::string> JsonText(const ParamValue& value) {
    return Guarded([&](std::string& out) { Write(out, value); });
}

Result<std::string> JsonText(const Params& params) {
    return Guarded([&](std::string& out) {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : params) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, key);
            out += ':';
            Write(out, value);
        }
        out += '}';
    });
}

Result<std::string> JsonText(const nlohmann::json& value) {
    return Guarded([&](std::string& out) { WriteJson(out, value); });
}

Result<std::string> JsonText(const nlohmann::ordered_json& value) {
    return Guarded([&](std::string& out) { WriteJson(out, value); });
}

}  // namespace tavorn
