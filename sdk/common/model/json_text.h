#pragma once
// JSON text of a value for log lines.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

namespace tavorn {

// The value's JSON text, or the encoder's error text when it cannot be encoded
// (a string that is not valid UTF-8, for one).
template <class T>
std::string ToJsonText(const T& value) {
    try {
        return nlohmann::json(value).dump();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace tavorn
