#pragma once
// Fixed texts of the host-callback records.
#include <string_view>

namespace tavorn::export_texts {

inline constexpr std::string_view kSuccess = "success";
// The uid of a failed profile request.
inline constexpr std::string_view kNoUid = "0";

}  // namespace tavorn::export_texts
