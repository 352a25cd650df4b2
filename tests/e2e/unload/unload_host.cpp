// A host that loads the real DLL, calls one export, unloads it and waits for the
// module to be gone, over and over; then loads it once more, calls the export again
// and ends through its own main, so the process's own exit runs with the library in.
//
//   unload_host.exe --base URL --secret S --export NAME [--cycles N]
//
// Exit status: 0 when every step ended; otherwise the number of the step that went
// wrong (below). A step that hangs is ended by a watchdog started before the first
// load: it needs no loader lock, since a stuck unload would hold it.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/sdk_exports.h"

namespace {

enum Step : int {
    kStepLoad = 10,
    kStepExports = 11,
    kStepCall = 12,
    kStepUnload = 13,
    kStepGone = 14,
    kStepResult = 15,
    kStepExit = 16,
    kStepArguments = 2,
    kStepHung = 3,
};

constexpr wchar_t kDllName[] = L"libtavorn_pc_sdk.dll";
constexpr DWORD kStepLimitMs = 60000;  // any one step; a login takes a few seconds
constexpr DWORD kGoneLimitMs = 30000;  // the last worker idles a second before it ends

std::atomic<int> g_step{0};
std::atomic<int> g_cycle{0};
std::atomic<ULONGLONG> g_step_started{0};

// WriteFile, not stdio: the watchdog must not wait on a lock the stuck thread holds.
void WriteLine(DWORD handle, const std::string& text) {
    DWORD written = 0;
    const std::string line = text + "\n";
    WriteFile(GetStdHandle(handle), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void Say(const std::string& text) { WriteLine(STD_ERROR_HANDLE, text); }

void Enter(int step) {
    g_step_started = GetTickCount64();
    g_step = step;
}

DWORD WINAPI Watchdog(void*) {
    for (;;) {
        Sleep(100);
        const int step = g_step.load();
        if (step != 0 && GetTickCount64() - g_step_started.load() > kStepLimitMs) {
            Say("hung in step " + std::to_string(step) + " of cycle " + std::to_string(g_cycle.load()));
            TerminateProcess(GetCurrentProcess(), kStepHung);
        }
    }
}

[[noreturn]] void Fail(int step, const std::string& why) {
    Say("step " + std::to_string(step) + " of cycle " + std::to_string(g_cycle.load()) + ": " + why);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(step));
    std::abort();
}

// Whether the image that was mapped at `base` is gone, asked without the loader lock.
bool Unmapped(const void* base) {
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(base, &info, sizeof info)) return true;
    return info.State == MEM_FREE || info.Type != MEM_IMAGE || info.AllocationBase != base;
}

struct Options {
    std::string base;
    std::string secret;
    std::string export_name;
    int cycles = 20;
};

std::string Utf8(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

bool ReadOptions(Options& o) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
    LocalFree(argv);
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--base") o.base = value;
        else if (name == "--secret") o.secret = value;
        else if (name == "--export") o.export_name = value;
        else if (name == "--cycles") o.cycles = std::atoi(value.c_str());
        else return false;
    }
    return args.size() % 2 == 0 && !o.base.empty() && !o.export_name.empty();
}

class Library {
public:
    explicit Library(const Options& o) : options_(o) {
        Enter(kStepLoad);
        sdk_ = std::make_unique<tavorn::testing::SdkExports>(kDllName);
        if (!sdk_->Module()) Fail(kStepLoad, "LoadLibrary failed with " + std::to_string(GetLastError()));
        Enter(kStepExports);
        if (!sdk_->Complete()) Fail(kStepExports, "an export is missing");
    }

    // Initialises the library and calls the export under test once.
    void Call() {
        Enter(kStepCall);
        sdk_config c{};
        c.debug = 1;
        c.app_id = "1001";
        c.app_secret = options_.secret.c_str();
        c.data_folder_name = "Unload";
        c.account_api_host = options_.base.c_str();
        c.device_api_host = options_.base.c_str();
        c.env_type = 1;
        sdk_->InitSDK(&c);
        const std::string& e = options_.export_name;
        tavorn::testing::Delivered d;
        bool calls_back = true;
        if (e == "InitSDK") calls_back = false;
        else if (e == "SetSDKConfigs") {
            sdk_->SetSDKConfigs(&c);
            calls_back = false;
        } else if (e == "Login") {
            d = sdk_->Login(1);
            // The one export that must succeed here: it is the one that opens a window.
            if (d.code != 1) Fail(kStepResult, "Login reported " + std::to_string(d.code));
        } else if (e == "Logout") d = sdk_->Logout();
        else if (e == "RestoreLogin") d = sdk_->RestoreLogin();
        else if (e == "GetLastLoginRecord") d = sdk_->GetLastLoginRecord();
        else if (e == "GetUserInfo") d = sdk_->GetUserInfo();
        else if (e == "ExchangeTVXToken") d = sdk_->ExchangeTVXToken("unload-code");
        else Fail(kStepArguments, "unknown export " + e);
        if (d.calls != (calls_back ? 1 : 0)) Fail(kStepResult, std::to_string(d.calls) + " results for one call");
    }

    // Frees the library and waits until its image is unmapped.
    void Unload() {
        Enter(kStepUnload);
        const void* base = sdk_->Module();
        if (!FreeLibrary(sdk_->Module()))
            Fail(kStepUnload, "FreeLibrary failed with " + std::to_string(GetLastError()));
        sdk_.reset();
        Enter(kStepGone);
        const ULONGLONG start = GetTickCount64();
        while (!Unmapped(base)) {
            if (GetTickCount64() - start > kGoneLimitMs) Fail(kStepGone, "the module stayed mapped");
            Sleep(20);
        }
        // The loader is free again: a look-up by name finds nothing.
        if (GetModuleHandleW(kDllName)) Fail(kStepGone, "the module is still listed");
    }

private:
    const Options& options_;
    std::unique_ptr<tavorn::testing::SdkExports> sdk_;
};

}  // namespace

int main() {
    Options options;
    if (!ReadOptions(options)) {
        Say("usage: unload_host --base URL --secret S --export NAME [--cycles N]");
        return kStepArguments;
    }
    HANDLE watchdog = CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
    if (!watchdog) return kStepArguments;
    CloseHandle(watchdog);

    for (int cycle = 1; cycle <= options.cycles; ++cycle) {
        g_cycle = cycle;
        Library library(options);
        library.Call();
        library.Unload();
    }
    // Once more, left loaded: the process ends with the library's workers about.
    g_cycle = options.cycles + 1;
    Library last(options);
    last.Call();
    Enter(kStepExit);
    WriteLine(STD_OUTPUT_HANDLE, "ok");
    return 0;
}
