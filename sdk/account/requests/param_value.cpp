#include "sdk/account/requests/param_value.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "sdk/account/requests/json_text.h"

namespace tavorn {

ParamValue ParamFromJson(const nlohmann::ordered_json& value) {
    using T = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case T::boolean:
            return value.get<bool>();
        case T::number_integer:
            return static_cast<long long>(value.get<std::int64_t>());
        case T::number_unsigned:
            return static_cast<unsigned long long>(value.get<std::uint64_t>());
        case T::number_float:
            return value.get<double>();
        case T::string:
            return value.get<std::string>();
        case T::array: {
            ParamList list;
            for (const auto& item : value) list.push_back(ParamFromJson(item));
            return list;
        }
        case T::object: {
            ParamRecord record;
            for (auto it = value.begin(); it != value.end(); ++it)
                record.emplace_back(it.key(), ParamFromJson(it.value()));
            return record;
        }
        default:
            return nullptr;
    }
}

nlohmann::ordered_json ParamToJson(const ParamValue& value) {
    return std::visit(
        [](const auto& x) -> nlohmann::ordered_json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::nullptr_t>) {
                return nullptr;
            } else if constexpr (std::is_same_v<X, float>) {
                const auto text = JsonNumberText(x);
                return text ? std::strtod(text->c_str(), nullptr) : static_cast<double>(x);
            } else if constexpr (std::is_same_v<X, ParamList>) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const auto& item : x) list.push_back(ParamToJson(item));
                return list;
            } else if constexpr (std::is_same_v<X, ParamRecord>) {
                nlohmann::ordered_json record = nlohmann::ordered_json::object();
                for (const auto& [key, item] : x) record[key] = ParamToJson(item);
                return record;
            } else {
                return x;
            }
        },
        value.v);
}

std::string ParamDefaultText(const ParamValue& value) {
    return std::visit(
        [&](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::nullptr_t>) {
                return "";
            } else if constexpr (std::is_same_v<X, std::string>) {
                return x;
            } else if constexpr (std::is_same_v<X, bool>) {
                return x ? "true" : "false";
            } else if constexpr (std::is_same_v<X, std::int64_t> || std::is_same_v<X, std::uint64_t>) {
                return std::to_string(x);
            } else if constexpr (std::is_same_v<X, double> || std::is_same_v<X, float>) {
                // Infinities and NaN have no JSON form; their plain names serve here.
                auto text = JsonNumberText(x);
                if (text) return *text;
                return std::isnan(x) ? "NaN" : (x > 0 ? "+Inf" : "-Inf");
            } else {
                auto text = JsonText(value);
                return text ? *text : std::string();
            }
        },
        value.v);
}

}  // namespace tavorn
