#pragma once

namespace tavorn::locale_texts {

inline constexpr wchar_t kKernel32[] = L"kernel32.dll";
inline constexpr char kGetGeoInfo[] = "GetGeoInfoW";
inline constexpr char kGetUserGeoId[] = "GetUserGeoID";
inline constexpr char kGetUserDefaultLocaleName[] = "GetUserDefaultLocaleName";

}  // namespace tavorn::locale_texts
