#pragma once
// The JSON text of request parameters, to the byte: the device service rebuilds it
// to check the signature. No whitespace; map keys in byte order, records in their
// field order; the escapes below; shortest round-trip numbers.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/account/param_value.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

// Appends `text` in quotation marks: \" \\ \b \t \n \f \r, other control bytes as
// \u00xx, < > & and U+2028/U+2029 as \u escapes, and each byte that does not begin a
// valid UTF-8 sequence as \ufffd.
void AppendJsonString(std::string& out, std::string_view text);

// Shortest text that reads back to the same number; exponent form (1e-7, 1e+21)
// below 1e-6 and from 1e21 on. nullopt for infinities and NaN.
std::optional<std::string> JsonNumberText(double value);
std::optional<std::string> JsonNumberText(float value);

// Fails for a number that is not finite, anywhere in the value.
Result<std::string> JsonText(const ParamValue& value);
Result<std::string> JsonText(const Params& params);
// Same rules for JSON values: nlohmann::json keeps objects sorted by key,
// ordered_json keeps their member order.
Result<std::string> JsonText(const nlohmann::json& value);
Result<std::string> JsonText(const nlohmann::ordered_json& value);

}  // namespace tavorn
