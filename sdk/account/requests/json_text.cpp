#include "sdk/account/requests/json_text.h"

#include <cstdint>
#include <type_traits>

namespace tavorn {
namespace {

// False when a number below is not finite; `out` is then incomplete.
bool Write(std::string& out, const ParamValue& value) {
    return std::visit(
        [&](const auto& x) -> bool {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::nullptr_t>) {
                out += "null";
            } else if constexpr (std::is_same_v<X, std::string>) {
                AppendJsonString(out, x);
            } else if constexpr (std::is_same_v<X, bool>) {
                out += x ? "true" : "false";
            } else if constexpr (std::is_same_v<X, std::int64_t> || std::is_same_v<X, std::uint64_t>) {
                out += std::to_string(x);
            } else if constexpr (std::is_same_v<X, double> || std::is_same_v<X, float>) {
                auto text = JsonNumberText(x);
                if (!text) return false;
                out += *text;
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
                    if (!Write(out, x[i])) return false;
                }
                out += ']';
            } else {
                out += '{';
                for (size_t i = 0; i < x.size(); ++i) {
                    if (i) out += ',';
                    AppendJsonString(out, x[i].first);
                    out += ':';
                    if (!Write(out, x[i].second)) return false;
                }
                out += '}';
            }
            return true;
        },
        value.v);
}

}  // namespace

Result<std::string> JsonText(const ParamValue& value) {
    std::string out;
    if (!Write(out, value)) return NonFiniteNumberFailure();
    return out;
}

Result<std::string> JsonText(const Params& params) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : params) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        if (!Write(out, value)) return NonFiniteNumberFailure();
    }
    out += '}';
    return out;
}

}  // namespace tavorn
