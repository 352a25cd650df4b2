#include "sdk/account/requests/json_text.h"

namespace tavorn {

Result<std::string> JsonText(const ParamValue& value) { return JsonText(ParamToJson(value)); }

Result<std::string> JsonText(const Params& params) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) object[key] = ParamToJson(value);  // the map's byte order
    return JsonText(object);
}

}  // namespace tavorn
