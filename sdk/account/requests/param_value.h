#pragma once
// A parameter of a service request: what the query string, the form body, the JSON
// body and the signature are made from.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavorn {

struct ParamValue;

using ParamList = std::vector<ParamValue>;
// A record: members in its own field order, written in that order.
using ParamRecord = std::vector<std::pair<std::string, ParamValue>>;
// The request's parameters; std::map keeps the keys in byte order.
using Params = std::map<std::string, ParamValue>;

struct ParamValue {
    using Storage = std::variant<std::nullptr_t, std::string, bool, std::int64_t, std::uint64_t, double, float,
                                 std::vector<std::string>, ParamList, ParamRecord>;
    Storage v;

    ParamValue() : v(nullptr) {}
    ParamValue(std::nullptr_t) : v(nullptr) {}                       // NOLINT
    ParamValue(std::string s) : v(std::move(s)) {}                    // NOLINT
    ParamValue(const char* s) : v(std::string(s)) {}                  // NOLINT
    ParamValue(bool b) : v(b) {}                                      // NOLINT
    ParamValue(int i) : v(static_cast<std::int64_t>(i)) {}            // NOLINT
    ParamValue(long i) : v(static_cast<std::int64_t>(i)) {}           // NOLINT
    ParamValue(long long i) : v(static_cast<std::int64_t>(i)) {}      // NOLINT
    ParamValue(unsigned u) : v(static_cast<std::uint64_t>(u)) {}               // NOLINT
    ParamValue(unsigned long u) : v(static_cast<std::uint64_t>(u)) {}          // NOLINT
    ParamValue(unsigned long long u) : v(static_cast<std::uint64_t>(u)) {}     // NOLINT
    ParamValue(double d) : v(d) {}                                    // NOLINT
    ParamValue(float f) : v(f) {}                                     // NOLINT
    ParamValue(std::vector<std::string> l) : v(std::move(l)) {}       // NOLINT
    ParamValue(ParamList l) : v(std::move(l)) {}                      // NOLINT
    ParamValue(ParamRecord r) : v(std::move(r)) {}                    // NOLINT
};

// A JSON value as a parameter: objects become records in their member order (so an
// ordered_json record keeps its field order), arrays lists; unsigned numbers stay exact.
ParamValue ParamFromJson(const nlohmann::ordered_json& value);
// The other way: records become objects in their field order. A float is carried as
// the double its own shortest text reads as, so it is written with that text.
nlohmann::ordered_json ParamToJson(const ParamValue& value);

// The value's text in a query string or form body (the caller expands lists and
// leaves null out): numbers as in JSON text, a record or a nested list as its JSON
// text (empty when it cannot be written), null as the empty text.
std::string ParamDefaultText(const ParamValue& value);

}  // namespace tavorn
