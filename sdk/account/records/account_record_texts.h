#pragma once
// Fixed log texts of the login record, profile and device identity.
#include <string_view>

#include "sdk/common/log/log.h"

namespace tavorn::account_texts {

// Current login record.
inline constexpr std::string_view kLoginRecordLogTag = log::kLogin;
inline constexpr std::string_view kNoLoginRecord = "no current login record";

// Player profile; the one argument follows the text.
inline constexpr std::string_view kProfileLogTag = log::kUser;
inline constexpr std::string_view kProfileAnswer = "profile answer: ";
inline constexpr std::string_view kProfileFailed = "profile request failed: ";

}  // namespace tavorn::account_texts
