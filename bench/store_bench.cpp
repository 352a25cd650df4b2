// The protected store: one open + GetString + close round trip on a stored record,
// beside its floor (open the file, read its bytes, one unprotect of the same size),
// and SaveString commits per second.
#include <windows.h>

#include <dpapi.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "bench/file_floor.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/store/dpapi_protector.h"
#include "sdk/store/kv_store.h"

namespace {

constexpr int kRounds = 200;
constexpr int kCommits = 200;
const std::string kSecret = "bench-secret";

// The worker may still be inside set_value when the waiter returns, so it shares the
// promise instead of reaching into this frame.
tavorn::Status SaveWait(const tavorn::KvStore& store, const std::string& key, const std::string& value) {
    auto p = std::make_shared<std::promise<tavorn::Status>>();
    auto f = p->get_future();
    store.SaveString(key, value, [p](tavorn::Status s) { p->set_value(std::move(s)); });
    return f.get();
}

tavorn::Status GetWait(const tavorn::KvStore& store, const std::string& key, std::string& out) {
    auto p = std::make_shared<std::promise<std::pair<std::string, tavorn::Status>>>();
    auto f = p->get_future();
    store.GetString(key, "", [p](std::string text, tavorn::Status s) { p->set_value({std::move(text), std::move(s)}); });
    auto got = f.get();
    out = std::move(got.first);
    return got.second;
}

bool Unprotect(const std::string& sealed) {
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
    DATA_BLOB entropy{static_cast<DWORD>(kSecret.size()), reinterpret_cast<BYTE*>(const_cast<char*>(kSecret.data()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
    LocalFree(out.pbData);
    return true;
}

void Run() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"tavorn-store-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
    auto config = std::make_shared<tavorn::SdkConfig>();
    config->AppSecret = kSecret;
    config->AppId = "1";
    config->DataFolderName = "Bench";
    tavorn::PublishConfig(config);

    // A record the size of a stored login.
    const std::string record(1800, 'r');
    {
        auto store = tavorn::openKvStore();
        if (!store || !SaveWait(*store, "login", record)) {
            std::printf("cannot prepare the store\n");
            return;
        }
        store->closeStore();
    }
    const std::wstring file = folder + L"\\Bench\\1\\KV\\" + tavorn::Widen(tavorn::storeFileName());
    auto sealed = tavorn::DpapiProtector(kSecret).Encrypt(record + '\x01');
    if (!sealed) return;

    std::vector<double> store_us, floor_us;
    for (int i = 0; i < kRounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto store = tavorn::openKvStore();
        std::string text;
        tavorn::Status got = store ? GetWait(*store, "login", text) : tavorn::Status(store.failure());
        if (store) store->closeStore();
        store_us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (!got || text != record) {
            std::printf("round trip failed\n");
            return;
        }

        start = std::chrono::steady_clock::now();
        std::string bytes;
        bool ok = tavorn::bench::ReadWholeFile(file, bytes) && Unprotect(*sealed);
        floor_us.push_back(tavorn::bench::SecondsSince(start) * 1e6);
        if (!ok) {
            std::printf("floor failed\n");
            return;
        }
    }
    const double s = tavorn::bench::Median(store_us), f = tavorn::bench::Median(floor_us);
    std::printf("open + GetString + close: median %.1f us; floor (open, read, unprotect): median %.1f us; "
                "ratio %.2fx (target <= 2x)\n",
                s, f, s / f);

    auto store = tavorn::openKvStore();
    if (!store) return;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCommits; ++i)
        if (!SaveWait(*store, "login", record + std::to_string(i))) {
            std::printf("SaveString failed\n");
            return;
        }
    const double seconds = tavorn::bench::SecondsSince(start);
    store->closeStore();
    std::printf("SaveString: %.0f commits/s over %d commits\n", kCommits / seconds, kCommits);
    tavorn::PublishConfig(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

tavorn::bench::Register reg("protected store", Run);

}  // namespace
