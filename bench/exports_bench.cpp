// The exports through the real DLL: GetLastLoginRecord, and a RestoreLogin within the
// re-check interval, each beside the floor measured in the same run (open and read
// the store file, one unprotect, parse the record); then threads and handles before
// and after 10,000 mixed export calls.
#include <windows.h>

#include <dpapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench.h"
#include "libtavorn_pc_sdk.h"
#include "sdk/account/records/token_records.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/login/login_record_store.h"
#include "sdk/store/dpapi_protector.h"
#include "sdk/store/kv_store.h"
#include "tests/support/process_counts.h"

namespace {

constexpr int kRounds = 200;
constexpr int kMixedCalls = 10000;
const std::string kSecret = "bench-secret";

int g_code = 0;
void OnLogin(login_result r) { g_code = r.header.code; }
void OnExchange(exchange_result r) { g_code = r.header.code; }

template <class F>
F Find(HMODULE m, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

bool FloorRead(const std::wstring& file, const std::string& sealed) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    if (!ok) return false;
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
    DATA_BLOB entropy{static_cast<DWORD>(kSecret.size()), reinterpret_cast<BYTE*>(const_cast<char*>(kSecret.data()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
    const std::string text(reinterpret_cast<char*>(out.pbData), out.cbData > 0 ? out.cbData - 1 : 0);
    LocalFree(out.pbData);
    return !nlohmann::json::parse(text, nullptr, false).is_discarded();
}

void Run() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"tavorn-exports-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());

    HMODULE dll = LoadLibraryW(L"libtavorn_pc_sdk.dll");
    if (!dll) {
        std::printf("cannot load the DLL\n");
        return;
    }
    auto init = Find<decltype(&InitSDK)>(dll, "InitSDK");
    auto lastRecord = Find<decltype(&GetLastLoginRecord)>(dll, "GetLastLoginRecord");
    auto restore = Find<decltype(&RestoreLogin)>(dll, "RestoreLogin");
    auto login = Find<decltype(&Login)>(dll, "Login");
    auto exchange = Find<decltype(&ExchangeTVXToken)>(dll, "ExchangeTVXToken");
    sdk_config c{};
    c.app_id = "1";
    c.app_secret = kSecret.c_str();
    c.data_folder_name = "Bench";
    c.env_type = 1;
    c.token_inspect_interval_ms = 3600 * 1000;
    init(&c);

    // A stored login checked just now, written as the library writes it.
    auto config = std::make_shared<tavorn::SdkConfig>();
    config->AppSecret = kSecret;
    config->AppId = "1";
    config->DataFolderName = "Bench";
    config->EnvType = tavorn::kEnvTest;
    tavorn::PublishConfig(config);
    tavorn::LastLoginRecord record;
    record.LoginPlatform = 1;
    record.LastInspectTime = tavorn::UnixSecondsNow();
    record.TokenRet.AccessToken = "at-" + std::string(24, '0');
    record.TokenRet.OpenId = "oid-bench";
    record.TokenRet.ExpiryTime = record.LastInspectTime + 30 * 86400;
    record.TokenRet.Scope = std::vector<std::string>{"profile"};
    const std::string text = tavorn::RecordJsonText(record);
    {
        auto store = tavorn::openKvStore();
        if (!store) return;
        auto done = std::make_shared<std::promise<tavorn::Status>>();
        store->SaveString(std::string(tavorn::lastLoginRecordKey), text, [done](tavorn::Status s) { done->set_value(s); });
        const tavorn::Status saved = done->get_future().get();
        store->closeStore();
        if (!saved) {
            std::printf("cannot store the record\n");
            return;
        }
    }
    const std::wstring file = folder + L"\\Bench\\1\\KV\\" + tavorn::Widen(tavorn::storeFileName());
    auto sealed = tavorn::DpapiProtector(kSecret).Encrypt(text + '\x01');
    if (!sealed) return;

    std::vector<double> last_us, restore_us, floor_us;
    for (int i = 0; i < kRounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        lastRecord(&OnLogin);
        last_us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (g_code != 1) {
            std::printf("GetLastLoginRecord failed: %d\n", g_code);
            return;
        }
        start = std::chrono::steady_clock::now();
        restore(&OnLogin);
        restore_us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (g_code != 1) {
            std::printf("RestoreLogin failed: %d\n", g_code);
            return;
        }
        start = std::chrono::steady_clock::now();
        const bool ok = FloorRead(file, *sealed);
        floor_us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (!ok) {
            std::printf("floor failed\n");
            return;
        }
    }
    using tavorn::bench::Median;
    const double l = Median(last_us), r = Median(restore_us), f = Median(floor_us);
    std::printf("GetLastLoginRecord: median %.1f us; RestoreLogin within the interval: median %.1f us; "
                "floor (open, read, unprotect, parse): median %.1f us; ratios %.2fx and %.2fx (target <= 2x)\n",
                l, r, f, l / f, r / f);

    // Counted without the library's own threads (idle workers end a second after
    // their last job).
    if (!tavorn::testing::WaitForThreadsStartedIn(dll)) std::printf("library threads still running\n");
    const size_t threads = tavorn::testing::ThreadsOfThisProcess();
    const size_t handles = tavorn::testing::HandlesOfThisProcess();
    login_params refused{3, nullptr};
    for (int i = 0; i < kMixedCalls; ++i) {
        switch (i % 5) {
        case 0: lastRecord(&OnLogin); break;
        case 1: restore(&OnLogin); break;
        case 2: login(&refused, &OnLogin, nullptr); break;
        case 3: login(nullptr, &OnLogin, nullptr); break;
        case 4: exchange("", &OnExchange); break;
        }
    }
    if (!tavorn::testing::WaitForThreadsStartedIn(dll)) std::printf("library threads still running\n");
    std::printf("threads %zu before and %zu after %d mixed export calls; handles %zu before and %zu after "
                "(target: back to the start)\n",
                threads, tavorn::testing::ThreadsOfThisProcess(), kMixedCalls, handles,
                tavorn::testing::HandlesOfThisProcess());
    tavorn::PublishConfig(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

tavorn::bench::Register reg("exports", Run);

}  // namespace
