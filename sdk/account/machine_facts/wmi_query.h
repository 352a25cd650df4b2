#pragma once

#include <string>
#include <string_view>

#include <oaidl.h>

namespace tavorn {

// Runs one WMI query through COM automation and returns one property of the
// first object found, trimmed; the empty text on any failure. Initialises
// and uninitialises COM on the calling thread itself, so the thread must not
// be in a COM apartment already (the query then gives the empty text).
std::string wmiQueryString(std::string_view query, std::string_view property);

// The text of a property value: a string's content trimmed; the empty text for
// empty, null, a number or anything else that is not a string.
std::string WmiValueText(const VARIANT& value);

}  // namespace tavorn
