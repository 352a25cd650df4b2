#pragma once

#include <string_view>

namespace tavorn::locale_texts {

inline constexpr wchar_t kKernel32[] = L"kernel32.dll";
inline constexpr char kGetGeoInfo[] = "GetGeoInfoW";
inline constexpr char kGetUserGeoId[] = "GetUserGeoID";
inline constexpr char kGetUserDefaultLocaleName[] = "GetUserDefaultLocaleName";

// What the login page and the client information say when the system names no locale.
inline constexpr std::string_view kDefaultLocale = "en";

}  // namespace tavorn::locale_texts
