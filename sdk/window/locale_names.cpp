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

// kernel32 is loaded once per process, each function looked up once; the
// function-local statics give both their own once-guard.
HMODULE Kernel32() {
    static const HMODULE module = LoadLibraryW(locale_texts::kKernel32);
    return module;
}

template <class Fn>
Fn Lookup(const char* name) {
    return ModuleFunction<Fn>(Kernel32(), name);
}

GetGeoInfoFn GeoInfo() {
    static const GetGeoInfoFn fn = Lookup<GetGeoInfoFn>(locale_texts::kGetGeoInfo);
    return fn;
}

GetUserGeoIdFn UserGeoId() {
    static const GetUserGeoIdFn fn = Lookup<GetUserGeoIdFn>(locale_texts::kGetUserGeoId);
    return fn;
}

GetUserDefaultLocaleNameFn UserLocaleName() {
    static const GetUserDefaultLocaleNameFn fn =
        Lookup<GetUserDefaultLocaleNameFn>(locale_texts::kGetUserDefaultLocaleName);
    return fn;
}

}  // namespace

std::string LocaleBufferText(int returned, const wchar_t* buffer, std::size_t capacity) {
    if (returned == 0) return {};
    std::size_t n = 0;
    while (n < capacity && buffer[n] != L'\0') ++n;
    return Narrow(std::wstring_view(buffer, n));
}

std::string queryLocaleNameA() {
    GetGeoInfoFn geo_info = GeoInfo();
    if (!geo_info) return {};
    // Geo id 0 names no location at all, so ask for the user's own nation; a
    // user without one leaves the query to fail and the caller to default.
    GEOID location = 0;
    if (GetUserGeoIdFn user_geo = UserGeoId()) {
        GEOID id = user_geo(GEOCLASS_NATION);
        if (id != GEOID_NOT_AVAILABLE) location = id;
    }
    wchar_t buffer[kLocaleBufferUnits] = {};
    int n = geo_info(location, GEO_ISO2, buffer, kLocaleBufferUnits, 0);
    return LocaleBufferText(n, buffer, kLocaleBufferUnits);
}

std::string queryLocaleNameB() {
    GetUserDefaultLocaleNameFn locale_name = UserLocaleName();
    if (!locale_name) return {};
    wchar_t buffer[kLocaleBufferUnits] = {};
    int n = locale_name(buffer, kLocaleBufferUnits);
    return LocaleBufferText(n, buffer, kLocaleBufferUnits);
}

}  // namespace tavorn
