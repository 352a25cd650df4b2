// The real DLL loaded and unloaded by a host: the start-up gate and early unloads.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "libtavorn_pc_sdk.h"

namespace {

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

TEST(StartupGate, ExportsCalledFromManyThreadsAtOnce) {
    Library lib;
    auto set = lib.Get<ConfigFn>("SetSDKConfigs");
    const sdk_config config = ValidConfig();
    std::pair<ConfigFn, const sdk_config*> args(set, &config);
    HANDLE threads[8];
    for (auto& t : threads)
        t = CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* a = static_cast<std::pair<ConfigFn, const sdk_config*>*>(p);
                for (int i = 0; i < 50; ++i) a->first(a->second);
                return 0;
            },
            &args, 0, nullptr);
    WaitForMultipleObjects(8, threads, TRUE, INFINITE);
    for (auto t : threads) CloseHandle(t);
}

}  // namespace
