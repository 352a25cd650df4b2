#pragma once
// Strict reading and field-order writing of the plain records the services send and
// the store keeps. On reading, a member is found by its key, exactly or else without
// regard to letter case; a missing member or null leaves the field at zero; a value
// of the wrong type or out of the field's range throws RecordDecodeError.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/common/model/ascii_text.h"

namespace tavorn::record_fields {

struct RecordDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline bool SameLetters(std::string_view a, std::string_view b) { return EqualsIgnoreAsciiCase(a, b); }

// The record's object: null gives null (every field zero), anything but an object throws.
template <class Json>
bool IsRecord(const Json& j, std::string_view record) {
    if (j.is_null()) return false;
    if (!j.is_object()) throw RecordDecodeError(std::string(record) + ": not an object");
    return true;
}

template <class Json>
const Json* Member(const Json& object, std::string_view key) {
    auto exact = object.find(std::string(key));
    if (exact != object.end()) return exact->is_null() ? nullptr : &*exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (SameLetters(it.key(), key)) return it->is_null() ? nullptr : &*it;
    return nullptr;
}

[[noreturn]] inline void WrongType(std::string_view key, std::string_view wanted) {
    throw RecordDecodeError("\"" + std::string(key) + "\": " + std::string(wanted) + " expected");
}

template <class Json>
void Read(const Json& object, std::string_view key, std::string& out) {
    const Json* v = Member(object, key);
    if (!v) return;
    if (!v->is_string()) WrongType(key, "text");
    out = v->template get<std::string>();
}

template <class Json, class Int>
    requires std::is_integral_v<Int>
void Read(const Json& object, std::string_view key, Int& out) {
    const Json* v = Member(object, key);
    if (!v) return;
    if (v->is_number_unsigned()) {
        const auto u = v->template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) WrongType(key, "a smaller number");
        out = static_cast<Int>(u);
    } else if (v->is_number_integer()) {
        const auto s = v->template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            if (s < 0) WrongType(key, "a number of 0 or more");
        } else {
            if (s < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
                s > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
                WrongType(key, "a smaller number");
        }
        out = static_cast<Int>(s);
    } else {
        WrongType(key, "an integer");
    }
}

template <class Json>
void Read(const Json& object, std::string_view key, std::optional<std::vector<std::string>>& out) {
    const Json* v = Member(object, key);
    if (!v) return;
    if (!v->is_array()) WrongType(key, "a list of texts");
    std::vector<std::string> items;
    for (const auto& item : *v) {
        if (item.is_null()) {
            items.emplace_back();
            continue;
        }
        if (!item.is_string()) WrongType(key, "a list of texts");
        items.push_back(item.template get<std::string>());
    }
    out = std::move(items);
}

// A nested record, read with its own from_json.
template <class Json, class Record>
    requires(!std::is_integral_v<Record>)
void Read(const Json& object, std::string_view key, Record& out) {
    const Json* v = Member(object, key);
    if (!v) return;
    from_json(*v, out);
}

// Writing: fields omitted when empty are left out at 0 or the empty text.
template <class Json, class T>
void WriteOmitEmpty(Json& j, const char* key, const T& value) {
    if constexpr (std::is_integral_v<T>) {
        if (value == 0) return;
    } else {
        if (value.empty()) return;
    }
    j[key] = value;
}

}  // namespace tavorn::record_fields
