#include "sdk/window/locale_names.h"

#include <windows.h>

#include <cwchar>

#include "sdk/common/model/module_function.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/window/locale_buffer.h"
#include "sdk/window/locale_texts.h"

namespace tavorn {
namespace {

using GetGeoInfoFn = int(WINAPI*)(GEOID, GEOTYPE, LPWSTR, int, LANGID);
using GetUserGeoIdFn = GEOID(WINAPI*)(GEOCLASS);
using GetUserDefaultLocaleNameFn = int(WINAPI*)(LPWSTR, int);

constinit SystemLibrary g_kernel32{locale_texts::kKernel32};
constinit SystemFunction<GetGeoInfoFn> g_geo_info{g_kernel32, locale_texts::kGetGeoInfo};
constinit SystemFunction<GetUserGeoIdFn> g_user_geo_id{g_kernel32, locale_texts::kGetUserGeoId};
constinit SystemFunction<GetUserDefaultLocaleNameFn> g_user_locale_name{g_kernel32,
                                                                       locale_texts::kGetUserDefaultLocaleName};

}  // namespace

std::string LocaleBufferText(int returned, const wchar_t* buffer, std::size_t capacity) {
    if (returned == 0) return {};
    std::size_t n = 0;
    while (n < capacity && buffer[n] != L'\0') ++n;
    return Narrow(std::wstring_view(buffer, n));
}

std::string queryLocaleNameA() {
    GetGeoInfoFn geo_info = g_geo_info.Get();
    if (!geo_info) return {};
    // Geo id 0 names no location at all, so ask for the user's own nation; a
    // user without one leaves the query to fail and the caller to default.
    GEOID location = 0;
    if (GetUserGeoIdFn user_geo = g_user_geo_id.Get()) {
        GEOID id = user_geo(GEOCLASS_NATION);
        if (id != GEOID_NOT_AVAILABLE) location = id;
    }
    wchar_t buffer[kLocaleBufferUnits] = {};
    int n = geo_info(location, GEO_ISO2, buffer, kLocaleBufferUnits, 0);
    return LocaleBufferText(n, buffer, kLocaleBufferUnits);
}

std::string queryLocaleNameB() {
    GetUserDefaultLocaleNameFn locale_name = g_user_locale_name.Get();
    if (!locale_name) return {};
    wchar_t buffer[kLocaleBufferUnits] = {};
    int n = locale_name(buffer, kLocaleBufferUnits);
    return LocaleBufferText(n, buffer, kLocaleBufferUnits);
}

std::string localeNameOrDefault() {
    std::string locale = queryLocaleNameB();
    if (locale.empty()) locale = locale_texts::kDefaultLocale;
    return locale;
}

}  // namespace tavorn
