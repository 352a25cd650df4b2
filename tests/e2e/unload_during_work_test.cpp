// A host that unloads the library while one of its workers still runs: the worker
// keeps the module loaded until it ends, so the host survives.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "libtavorn_pc_sdk.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

int CountFiles(const std::string& folder, const wchar_t* pattern) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((W(folder) + L"\\" + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(h, &found));
    FindClose(h);
    return n;
}

TEST(UnloadDuringWork, LogSweepOutlivesFreeLibrary) {
    TempDir base;
    ScopedEnv appdata("LOCALAPPDATA", base.path());
    const std::string logs = base.Join("UnloadTest\\1001\\Logs");
    CreateDirectoryW(W(base.Join("UnloadTest")).c_str(), nullptr);
    CreateDirectoryW(W(base.Join("UnloadTest\\1001")).c_str(), nullptr);
    CreateDirectoryW(W(logs).c_str(), nullptr);
    // Many old dated logs make the sweep run well past InitSDK's return.
    constexpr int kOld = 1000;  // years 1000 to 1999
    for (int i = 0; i < kOld; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%04d-01-01.log", 1000 + i);
        WriteFile(logs + "\\" + name, "x");
    }

    HMODULE m = LoadLibraryW(L"libtavorn_pc_sdk.dll");
    ASSERT_NE(m, nullptr);
    auto init = reinterpret_cast<void (*)(const sdk_config*)>(reinterpret_cast<void*>(GetProcAddress(m, "InitSDK")));
    sdk_config c{};
    c.app_id = "1001";
    c.app_secret = "secret";
    c.data_folder_name = "UnloadTest";
    c.env_type = 1;
    init(&c);
    FreeLibrary(m);

    // The sweep goes on to the end in a module that only its worker still holds.
    int left = kOld;
    for (int i = 0; i < 600 && left > 0; ++i) {
        Sleep(50);
        left = CountFiles(logs, L"1*.log");
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(CountFiles(logs, L"*.log"), 1) << "today's file stays";
}

}  // namespace
}  // namespace tavorn::testing
