// Login on a machine without a web view runtime: this program and the copy of
// the DLL it loads lie in a folder without the stand-in loader (the library
// looks for it beside the host and beside itself), and the updater's record is
// removed first.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/sdk_exports.h"
#include "tests/support/process_counts.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

constexpr wchar_t kRuntimeKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::wstring DllBesideThisProgram() {
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring folder(path, n);
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    return folder + L"libtavorn_pc_sdk.dll";
}

TEST(NoRuntime, LoginIs1004AndLeavesNoThreadBehind) {
    RegDeleteKeyExW(HKEY_CURRENT_USER, kRuntimeKey, KEY_WOW64_32KEY, 0);
    ASSERT_EQ(GetModuleHandleW(L"WebView2Loader.dll"), nullptr);
    TempDir user;
    ScopedEnv local("LOCALAPPDATA", user.path());
    SdkExports sdk(DllBesideThisProgram());
    ASSERT_TRUE(sdk.Complete());
    sdk_config c{};
    c.app_id = "1001";
    c.app_secret = "secret";
    c.data_folder_name = "NoRuntime";
    c.env_type = 1;
    sdk.InitSDK(&c);
    // The library's start-up and log workers end first.
    const HMODULE library = GetModuleHandleW(L"libtavorn_pc_sdk.dll");
    ASSERT_TRUE(WaitForThreadsStartedIn(library));
    const size_t threads = ThreadsOfThisProcess();

    for (int i = 0; i < 2; ++i) {
        const Delivered d = sdk.Login(1);
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.code, 1004);
        EXPECT_EQ(d.message, "error 1004: no WebView2 runtime is available");
        EXPECT_EQ(d.reserved, 0u);
        EXPECT_EQ(d.token, std::nullopt);
    }
    EXPECT_EQ(SdkExports::WindowClosedCalls(), 0);
    EXPECT_EQ(SdkExports::StrayCalls(), 0);
    EXPECT_EQ(EngineWindowOfThisProcess(), nullptr);
    // The window's thread ends once its engine gave up.
    EXPECT_TRUE(WaitForThreadsStartedIn(library));
    for (int i = 0; i < 6000 && ThreadsOfThisProcess() > threads; ++i) Sleep(5);
    EXPECT_LE(ThreadsOfThisProcess(), threads);
}

}  // namespace
}  // namespace tavorn::testing
