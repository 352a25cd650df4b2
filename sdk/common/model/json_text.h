#pragma once
// The library's one JSON text writer: request texts (a signature server rebuilds them
// to the byte), stored records, log lines, logged values and the web view's script
// literals and bound results all go through it.
// No whitespace; objects in the order the value holds them; the string escapes below;
// shortest round-trip numbers. Text content never fails; a number that is not finite
// is the one thing that cannot be written.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/failure.h"

namespace tavorn {

// Appends `text` in quotation marks: \" \\ \b \t \n \f \r, other control bytes as
// \u00xx, < > & and U+2028/U+2029 as \u escapes, and each byte that does not begin a
// valid UTF-8 sequence as \ufffd.
void AppendJsonString(std::string& out, std::string_view text);
// The same, as a text of its own.
std::string JsonString(std::string_view text);

// Shortest text that reads back to the same number; exponent form (1e-7, 1e+21)
// below 1e-6 and from 1e21 on. nullopt for infinities and NaN.
std::optional<std::string> JsonNumberText(double value);
std::optional<std::string> JsonNumberText(float value);

// The failure of a text that holds a number that is not finite.
Failure NonFiniteNumberFailure();

// nlohmann::json keeps objects sorted by key, ordered_json keeps their member order;
// both are written as they hold them.
Result<std::string> JsonText(const nlohmann::json& value);
Result<std::string> JsonText(const nlohmann::ordered_json& value);

// The value's JSON text for a log line, or the error text when it cannot be written.
// Records with a generic to_json keep their field order.
template <class T>
std::string ToJsonText(const T& value) {
    try {
        Result<std::string> text = [&] {
            if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>)
                return JsonText(nlohmann::ordered_json(value));
            else
                return JsonText(nlohmann::json(value));
        }();
        return text ? *text : text.failure().Text();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace tavorn
