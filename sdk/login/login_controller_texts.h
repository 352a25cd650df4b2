#pragma once
// Fixed texts of the login controller: the login page's display and response type,
// and its debug lines.
#include <string_view>

namespace tavorn::login_controller_texts {

inline constexpr std::string_view kDisplayNormal = "normal";
inline constexpr std::string_view kResponseTypeToken = "token";

inline constexpr std::string_view kOpeningPage = "opening the login page: ";
// Address without query and fragment, window id.
inline constexpr std::string_view kNavigationStarting = "navigation starting: %s (window %d)";
inline constexpr std::string_view kEndOfLoginSeen = "end-of-login address reached (window %d)";
inline constexpr std::string_view kRepeatedEndOfLogin = "end-of-login address reached again, ignored (window %d)";
inline constexpr std::string_view kLoginSucceeded = "login succeeded: ";
inline constexpr std::string_view kClosedByPlayer = "login window closed by the player (window %d)";

}  // namespace tavorn::login_controller_texts
