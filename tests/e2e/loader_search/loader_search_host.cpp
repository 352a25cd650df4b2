// A host for the loader-search tests: loads the DLL from the full path it is
// given, logs in against the stand-in services at the given address, and prints
// the login's code and the files the browser loader and the window's dwmapi
// were loaded from (empty when none was):
//
//   loader_search_host.exe <dll path> <service address>
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/sdk_exports.h"

namespace {

std::string Utf8(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// The file a loaded module came from; empty when it is not loaded.
std::wstring LoadedFrom(const wchar_t* module_name) {
    const HMODULE module = GetModuleHandleW(module_name);
    if (module == nullptr) return {};
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH * 2);
    return std::wstring(path, n);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 3) {
        std::fprintf(stderr, "usage: loader_search_host <dll path> <service address>\n");
        return 2;
    }
    const std::wstring dll = argv[1];
    const std::string service = Utf8(argv[2]);
    LocalFree(argv);

    tavorn::testing::SdkExports sdk(dll);
    if (!sdk.Complete()) {
        std::fprintf(stderr, "the DLL or one of its exports is missing\n");
        return 3;
    }
    sdk_config c{};
    c.app_id = "1001";
    c.app_secret = "loader-search-secret";
    c.data_folder_name = "LoaderSearch";
    c.account_api_host = service.c_str();
    c.device_api_host = service.c_str();
    c.env_type = 1;
    sdk.InitSDK(&c);

    // The engine frees the loader with its window: looked for while the login runs.
    std::atomic<bool> done{false};
    std::wstring loader, dwmapi;
    std::thread watch([&] {
        while (!done.load() && (loader.empty() || dwmapi.empty())) {
            if (loader.empty()) loader = LoadedFrom(L"WebView2Loader.dll");
            if (dwmapi.empty()) dwmapi = LoadedFrom(L"dwmapi.dll");
            Sleep(2);
        }
    });
    const tavorn::testing::Delivered d = sdk.Login(1);
    done = true;
    watch.join();

    if (dwmapi.empty()) dwmapi = LoadedFrom(L"dwmapi.dll");
    std::printf("calls %d\ncode %d\nloader %s\ndwmapi %s\n", d.calls, d.code, Utf8(loader).c_str(),
                Utf8(dwmapi).c_str());
    std::fflush(stdout);
    return 0;
}
