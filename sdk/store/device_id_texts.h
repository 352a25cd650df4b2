#pragma once
// Fixed texts of the device identity: its store key and its log and error texts.
#include <string_view>

#include "sdk/common/log/log.h"

namespace tavorn::device_id_texts {

// Key name of the stored device-identifier record.
inline constexpr std::string_view kStoreKey = "device_id";

inline constexpr std::string_view kLogTag = log::kNetwork;
inline constexpr std::string_view kLoaded = "stored device id: ";  // + the stored JSON text
inline constexpr std::string_view kSaved = "device id stored";
inline constexpr std::string_view kSaveFailed = "cannot store the device id: ";  // + the error's text
inline constexpr std::string_view kAnswer = "device service answer: ";          // + the body text

// Appended to 1005 when the answer has no "data".
inline constexpr std::string_view kMissingData = "the device service answer has no data";

// The application identifier as a number; the reason follows the quoted text.
inline constexpr std::string_view kAppIdNotNumber = "app id is not a number";
inline constexpr std::string_view kAppIdOutOfRange = "app id is out of range";

}  // namespace tavorn::device_id_texts
