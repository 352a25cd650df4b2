// A host program for tests: loads the real DLL (through its import library) and
// initialises it with a record built from the command line, then prints "ok".
//
//   sdk_host.exe [--app-id V|--null-app-id] [--secret V|--null-secret]
//                [--folder V|--null-folder] [--device-host V] [--account-host V]
//                [--env N] [--account-type N] [--interval N] [--debug]
//                [--null-record] [--set-configs] [--busy-threads N]
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "libtavorn_pc_sdk.h"

namespace {

std::string Utf8(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

std::vector<std::string> Args() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) out.push_back(Utf8(argv[i]));
    LocalFree(argv);
    return out;
}

}  // namespace

int main() {
    std::optional<std::string> app_id = "1001", secret = "host-secret", folder = "SdkHost";
    std::optional<std::string> device_host, account_host;
    sdk_config config{};
    bool null_record = false, set_configs = false;
    int busy_threads = 0;

    const auto args = Args();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        auto value = [&]() -> std::string { return has_value ? args[++i] : std::string(); };
        if (a == "--app-id") app_id = value();
        else if (a == "--null-app-id") app_id.reset();
        else if (a == "--secret") secret = value();
        else if (a == "--null-secret") secret.reset();
        else if (a == "--folder") folder = value();
        else if (a == "--null-folder") folder.reset();
        else if (a == "--device-host") device_host = value();
        else if (a == "--account-host") account_host = value();
        else if (a == "--env") config.env_type = std::atoi(value().c_str());
        else if (a == "--account-type") config.account_type = std::atoi(value().c_str());
        else if (a == "--interval") config.token_inspect_interval_ms = std::atoi(value().c_str());
        else if (a == "--debug") config.debug = 1;
        else if (a == "--null-record") null_record = true;
        else if (a == "--set-configs") set_configs = true;
        else if (a == "--busy-threads") busy_threads = std::atoi(value().c_str());
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    auto ptr = [](const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; };
    config.app_id = ptr(app_id);
    config.app_secret = ptr(secret);
    config.data_folder_name = ptr(folder);
    config.device_api_host = ptr(device_host);
    config.account_api_host = ptr(account_host);

    // Threads still running when the SDK ends the process must not keep it alive or
    // change its exit status.
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int t = 0; t < busy_threads && t < 16; ++t)
        busy.emplace_back([&stop] {
            while (!stop.load()) Sleep(1);
        });

    const sdk_config* record = null_record ? nullptr : &config;
    if (set_configs) SetSDKConfigs(record);
    else InitSDK(record);

    stop = true;
    for (auto& t : busy) t.join();
    std::printf("ok\n");
    std::fflush(stdout);
    return 0;
}
