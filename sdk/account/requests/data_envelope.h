#pragma once
// The device and exchange answers carry their payload under "data".
#include <memory>

#include "sdk/account/records/record_fields.h"

namespace tavorn {

template <class T>
struct DataEnvelope {
    std::shared_ptr<T> Data;  // null when the member is missing or null
};

template <class Json, class T>
void from_json(const Json& j, DataEnvelope<T>& envelope) {
    envelope.Data.reset();
    if (!record_fields::IsRecord(j, "envelope")) return;
    if (const Json* data = record_fields::Member(j, "data")) {
        auto value = std::make_shared<T>();
        from_json(*data, *value);
        envelope.Data = std::move(value);
    }
}

}  // namespace tavorn
