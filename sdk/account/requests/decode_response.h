#pragma once
// Reading an answer's body into the record a request expects: exactly one JSON value,
// members matched by key exactly or else without regard to letter case (the records'
// from_json), wrong types and out-of-range numbers refused, an empty body refused,
// the literal null giving a record with every field at zero.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/account/requests/raw_response.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

template <class T>
Result<T> decodeResponse(const RawResponse& raw) {
    if (!raw.Body || raw.Body->empty()) return Failure(std::string(http_texts::kDecodeEmpty));
    // Document order is kept so that, as with duplicate members, the last one wins.
    const auto json = nlohmann::ordered_json::parse(*raw.Body, nullptr, false);
    if (json.is_discarded()) return Failure(std::string(http_texts::kDecodeMalformed));
    try {
        T value{};
        from_json(json, value);
        return value;
    } catch (const std::exception& e) {
        return Failure(std::string(http_texts::kDecodePrefix) + e.what());
    }
}

}  // namespace tavorn
