// The real DLL loaded and unloaded by a host: the start-up gate and early unloads.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "libtavorn_pc_sdk.h"
#include "tests/support/process_counts.h"
#include "tests/support/temp_dir.h"

namespace {

using tavorn::testing::ThreadsOfThisProcess;

using ConfigFn = void (*)(const sdk_config*);

sdk_config ValidConfig() {
    sdk_config c{};
    c.app_id = "1001";
    c.app_secret = "secret";
    c.data_folder_name = "GateTest";
    c.env_type = 1;
    return c;
}

struct Library {
    HMODULE module = LoadLibraryW(L"libtavorn_pc_sdk.dll");
    ~Library() {
        if (module) FreeLibrary(module);
    }
    template <class F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

TEST(StartupGate, ExportsArePlainNames) {
    Library lib;
    ASSERT_NE(lib.module, nullptr);
    for (const char* name : {"InitSDK", "SetSDKConfigs"})
        EXPECT_NE(GetProcAddress(lib.module, name), nullptr) << name;
}

TEST(StartupGate, LoadCallUnloadInALoop) {
    const sdk_config config = ValidConfig();
    for (int i = 0; i < 30; ++i) {
        Library lib;
        ASSERT_NE(lib.module, nullptr) << i;
        auto set = lib.Get<ConfigFn>("SetSDKConfigs");
        ASSERT_NE(set, nullptr);
        set(&config);  // waits for the initialisation thread, then runs here
    }
}

TEST(StartupGate, UnloadRightAfterLoadWhileStartupRuns) {
    for (int i = 0; i < 50; ++i) {
        HMODULE m = LoadLibraryW(L"libtavorn_pc_sdk.dll");
        ASSERT_NE(m, nullptr) << i;
        FreeLibrary(m);
    }
    // The library is gone or going; loading it again still works.
    Library lib;
    ASSERT_NE(lib.module, nullptr);
    const sdk_config config = ValidConfig();
    lib.Get<ConfigFn>("SetSDKConfigs")(&config);
}

// Open event handles of this process, found by probing handle values (the system's
// handle count is not available everywhere).
size_t OpenEventHandles() {
    using QueryObject = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    if (!query) return 0;
    size_t n = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (!GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) continue;
        alignas(8) unsigned char info[512];
        ULONG size = 0;
        if (query(reinterpret_cast<HANDLE>(value), 2 /* type information */, info, sizeof info, &size) < 0)
            continue;
        const auto* type = reinterpret_cast<const UNICODE_STRING*>(info);
        if (std::wstring_view(type->Buffer, type->Length / sizeof(wchar_t)) == L"Event") ++n;
    }
    return n;
}

// Each load makes the gate's event; each unload must give it back.
TEST(StartupGate, LoadCallUnloadLeavesNoEventBehind) {
    const sdk_config config = ValidConfig();
    auto cycle = [&] {
        const size_t threads = ThreadsOfThisProcess();
        Library lib;
        ASSERT_NE(lib.module, nullptr);
        lib.Get<ConfigFn>("SetSDKConfigs")(&config);
        // Let the initialisation worker end (it waits a second for more work first), so
        // the unload below is the last one.
        for (int i = 0; i < 1000 && ThreadsOfThisProcess() > threads; ++i) Sleep(10);
    };
    cycle();  // first load: the system DLLs it pulls in stay
    const size_t before = OpenEventHandles();
    constexpr int kCycles = 20;
    for (int i = 0; i < kCycles; ++i) cycle();
    EXPECT_LT(OpenEventHandles(), before + kCycles / 4);
}

// InitSDK from many threads at once: every call returns, and the once-guarded set-up
// behind them made one log file, not one per caller.
TEST(StartupGate, ExportsCalledFromManyThreadsAtOnce) {
    tavorn::testing::TempDir base;
    tavorn::testing::ScopedEnv appdata("LOCALAPPDATA", base.path());
    Library lib;
    ASSERT_NE(lib.module, nullptr);
    struct Shared {
        ConfigFn init;
        sdk_config config;
        std::atomic<int> returned{0};
    } shared{lib.Get<ConfigFn>("InitSDK"), ValidConfig()};
    ASSERT_NE(shared.init, nullptr);
    constexpr int kThreads = 8, kCalls = 50;
    HANDLE threads[kThreads];
    for (auto& t : threads) {
        t = CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* s = static_cast<Shared*>(p);
                for (int i = 0; i < kCalls; ++i) {
                    s->init(&s->config);
                    ++s->returned;
                }
                return 0;
            },
            &shared, 0, nullptr);
        ASSERT_NE(t, nullptr);
    }
    ASSERT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, 60000), WAIT_OBJECT_0);
    for (auto t : threads) CloseHandle(t);
    EXPECT_EQ(shared.returned.load(), kThreads * kCalls);

    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(tavorn::testing::W(base.Join("GateTest\\1001\\Logs\\*.log")).c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no log file";
    int files = 0;
    do ++files;
    while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_EQ(files, 1);
}

}  // namespace
