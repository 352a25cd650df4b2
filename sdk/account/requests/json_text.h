#pragma once
// The JSON text of request parameters, to the byte: the device service rebuilds it
// to check the signature. The parameters become a JSON value (map keys in byte order,
// records in their field order) that the library's one JSON writer writes.
#include <string>

#include "sdk/account/requests/param_value.h"
#include "sdk/common/errors/failure.h"
#include "sdk/common/model/json_text.h"

namespace tavorn {

// Fails for a number that is not finite, anywhere in the value.
Result<std::string> JsonText(const ParamValue& value);
Result<std::string> JsonText(const Params& params);

}  // namespace tavorn
