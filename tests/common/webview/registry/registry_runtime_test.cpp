#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/webview/runtime_lookup.h"
#include "sdk/common/webview/win32_edge_engine.h"
#include "standins/webview2/standin_browser_hooks.h"

namespace webview::detail {
namespace {

constexpr wchar_t kRuntimeKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// The stand-in runtime's install folder, as the updater would record it.
std::wstring StandInRuntimeFolder() {
    const std::wstring relative = standin::ExecutableFolder() + L"..\\standin-runtime\\120.0.1150.0";
    wchar_t full[MAX_PATH * 2] = {};
    GetFullPathNameW(relative.c_str(), MAX_PATH * 2, full, nullptr);
    return full;
}

// Writes the user's runtime record for one test and removes it afterwards.
class RegistryRuntime : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static void Write(const std::wstring& value, size_t extra_nuls = 1) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRuntimeKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        std::wstring data = value + std::wstring(extra_nuls, L'\0');
        RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size() * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    static void Clear() { RegDeleteKeyExW(HKEY_CURRENT_USER, kRuntimeKey, KEY_WOW64_32KEY, 0); }
};

TEST_F(RegistryRuntime, LookupReadsTheUsersRecord) {
    struct Case {
        const wchar_t* value;
        size_t extra_nuls;
        bool found;
        const wchar_t* dll_path;
    };
    const Case cases[] = {
        {L"C:\\rt\\120.0.1150.0", 1, true, L"C:\\rt\\120.0.1150.0\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"},
        {L"C:\\rt\\120.0.1150.0", 3, true, L"C:\\rt\\120.0.1150.0\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"},
        {L"C:\\rt\\120.0.1150.0", 0, true, L"C:\\rt\\120.0.1150.0\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"},
        {L"C:\\rt\\120.0.1149.0", 1, false, L""},
        {L"C:\\rt\\120.0.1150.0\\", 1, false, L""},
        {L"", 1, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value of " << wcslen(c.value) << " characters, nuls " << c.extra_nuls);
        Write(c.value, c.extra_nuls);
        const runtime_location location = find_runtime();
        EXPECT_EQ(location.found, c.found);
        EXPECT_EQ(location.dll_path, c.dll_path);
    }
    Clear();
    EXPECT_FALSE(find_runtime().found);
}

struct Built {
    bool main_window = false;
    bool widget = false;
    bool browser = false;
    bool loader = false;
};

Built Construct() {
    Built built;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* b = static_cast<Built*>(p);
            win32_edge_engine engine(false, nullptr, nullptr);
            b->main_window = engine.window() != nullptr;
            b->widget = engine.widget() != nullptr;
            b->browser = engine.controller() != nullptr;
            b->loader = engine.loader_library != nullptr;
            return 0;
        },
        &built, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    CloseHandle(thread);
    return built;
}

TEST_F(RegistryRuntime, ConstructionUsesTheRuntimeTheRegistryNames) {
    const std::wstring folder = StandInRuntimeFolder();
    // Held by the test, so the runtime stays loaded between the engine's calls.
    standin::Hooks hooks = standin::LoadHooks((folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll").c_str());
    ASSERT_TRUE(hooks) << "the stand-in runtime build is missing";
    hooks.Reset();
    Write(folder);
    const Built built = Construct();
    EXPECT_FALSE(built.loader) << "a loader library was found; this program must not have one";
    EXPECT_TRUE(built.main_window);
    EXPECT_TRUE(built.widget);
    EXPECT_TRUE(built.browser);
    const nlohmann::json snapshot = nlohmann::json::parse(hooks.SnapshotText());
    EXPECT_EQ(snapshot["environment_calls"], 1);
    EXPECT_EQ(snapshot["browsers"].size(), 1u);
}

TEST_F(RegistryRuntime, NoUsableRuntimeMeansNoEngine) {
    struct Case {
        const char* name;
        bool write;
        std::wstring value;
    };
    const std::wstring old_folder = StandInRuntimeFolder().substr(0, StandInRuntimeFolder().rfind(L'\\')) +
                                    L"\\120.0.1149.0";
    const Case cases[] = {
        {"no record", false, L""},
        {"build below the minimum", true, old_folder},
        {"no version in the value", true, L"nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        if (c.write) Write(c.value);
        const Built built = Construct();
        EXPECT_FALSE(built.main_window);
        EXPECT_FALSE(built.widget);
        EXPECT_FALSE(built.browser);
        EXPECT_EQ(window_count().load(), 0u);
    }
}

// A record that passes the version rule but names no library: the attempts
// fail and the engine keeps its windows without a browser.
TEST_F(RegistryRuntime, MissingRuntimeLibraryUsesUpTheAttempts) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    Write(std::wstring(temp) + L"absent-runtime\\130.0.2000.1");
    const Built built = Construct();
    EXPECT_TRUE(built.main_window);
    EXPECT_FALSE(built.browser);
}


// Runs `body` on a thread of its own and waits for it.
void OnOwnThread(std::function<void()> body) {
    HANDLE thread = CreateThread(
        nullptr, 0, [](void* p) -> DWORD {
            (*static_cast<std::function<void()>*>(p))();
            return 0;
        },
        &body, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    CloseHandle(thread);
}

// Pumps the calling thread's messages for a while.
void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// The runtime's library is the engine's alone here (the test lets go of its own
// reference): it stays loaded while the engine lives, goes with it, and a
// completion that arrives after the engine is gone still finds its code. Both
// ways of reaching the runtime: its own library named by the registry, and the
// loader library (found by name once the test has loaded it from beside the
// other programs).
TEST_F(RegistryRuntime, TheRuntimeLibraryStaysLoadedWhileAnythingOfItIsAlive) {
    const std::wstring folder = StandInRuntimeFolder();
    struct Case {
        const char* name;
        std::wstring library;
        bool through_loader;
    };
    const Case cases[] = {
        {"runtime library", folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll", false},
        {"loader library", standin::ExecutableFolder() + L"..\\WebView2Loader.dll", true},
    };
    Write(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring& dll = c.library;
        bool browser = false;
        bool loaded_while_alive = false;
        bool loaded_after = true;
        OnOwnThread([&] {
            standin::Hooks hooks = standin::LoadHooks(dll.c_str());
            ASSERT_TRUE(hooks) << "the stand-in build is missing";
            hooks.Reset();
            auto engine = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
            browser = engine->controller() != nullptr;
            EXPECT_EQ(engine->loader_library != nullptr, c.through_loader);
            FreeLibrary(hooks.module);
            loaded_while_alive = GetModuleHandleW(dll.c_str()) != nullptr;
            if (!loaded_while_alive) return;  // the engine's browser runs code that is gone
            engine->navigate("about:blank");
            Pump(100);
            engine.reset();
            loaded_after = GetModuleHandleW(dll.c_str()) != nullptr;
        });
        EXPECT_TRUE(browser);
        EXPECT_TRUE(loaded_while_alive);
        EXPECT_FALSE(loaded_after) << "nothing of the runtime is alive, yet its library stayed";

        bool loaded_past_engine = false;
        int released = -1;
        OnOwnThread([&] {
            standin::Hooks hooks = standin::LoadHooks(dll.c_str());
            ASSERT_TRUE(hooks);
            hooks.Reset();
            hooks.HoldControllerCompletions(TRUE);
            PostQuitMessage(0);  // construction stops waiting once the controller was asked for
            auto engine = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
            ASSERT_EQ(engine->controller(), nullptr);
            const auto release = hooks.ReleaseHeldCompletions;
            FreeLibrary(hooks.module);
            engine.reset();
            // A completion is still held: the library must still be there for it.
            loaded_past_engine = GetModuleHandleW(dll.c_str()) != nullptr;
            if (!loaded_past_engine) return;
            released = release();
            Pump(100);  // delivered here, to a handler whose engine is gone
        });
        EXPECT_TRUE(loaded_past_engine);
        EXPECT_EQ(released, 1);
    }
}

}  // namespace
}  // namespace webview::detail
