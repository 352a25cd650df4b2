#pragma once
// A host of the real DLL against its own stand-in services and the stand-in browser
// runtime. Each test's user folder (and so its log file) stays under the suite's log
// folder with the secrets the test saw, for the scan that runs after the suite.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "sdk/account/requests/service_texts.h"
#include "tests/e2e/sdk_exports.h"
#include "tests/support/process_counts.h"
#include "tests/support/standin.h"
#include "tests/support/standin_browser.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {

// The suite's log folder as a Windows path (the build gives a Linux one).
inline std::string E2eLogRoot() {
    std::string path = TAVORN_E2E_LOG_DIR;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Waits up to `ms` for `done`, checking every 5 ms.
template <class F>
bool WaitFor(F&& done, int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (done()) return true;
        Sleep(5);
    }
    return done();
}

// The login window: the engine's top-level window in this process.
inline HWND FindLoginWindow() { return EngineWindowOfThisProcess(); }

inline bool AnyNavigationStarted(const std::string& prefix) {
    const nlohmann::json b = LatestBrowser();
    if (!b.contains("navigation_starting")) return false;
    for (const auto& n : b["navigation_starting"])
        if (n.value("uri", "").rfind(prefix, 0) == 0) return true;
    return false;
}

inline bool PageLoaded() {
    const nlohmann::json b = LatestBrowser();
    return b.contains("navigation_completed") && !b["navigation_completed"].empty();
}

inline bool BrowserGone() {
    const nlohmann::json b = LatestBrowser();
    return b.empty() || b.value("closed", false) || !b.value("alive", true);
}

inline int BrowsersMade() {
    const nlohmann::json s = Snapshot();
    return s.contains("browsers") ? static_cast<int>(s["browsers"].size()) : 0;
}

// The player's system close command (close button, Alt+F4, system menu).
inline void CloseAsPlayer(HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Acts on the login window's own thread at the first message it takes after the
// end-of-login address has started: what it does then comes before the window's own
// close, whatever the test thread is doing.
class AtEndOfLogin {
public:
    AtEndOfLogin(HWND window, std::function<void()> act) {
        act_ = std::move(act);
        armed_ = true;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, &Proc, nullptr, GetWindowThreadProcessId(window, nullptr));
    }
    ~AtEndOfLogin() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    bool Installed() const { return hook_ != nullptr; }
    bool Fired() const { return !armed_; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wparam, LPARAM lparam) {
        if (code >= 0 && armed_ && AnyNavigationStarted(std::string(service::kEndOfLoginPrefix))) {
            armed_ = false;
            act_();
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline std::function<void()> act_;
    static inline std::atomic<bool> armed_{false};
    HHOOK hook_ = nullptr;
};

// The address with which the page ends a login with `token`.
inline std::wstring EndOfLoginAddress(const std::string& token) {
    return W(std::string(service::kEndOfLoginPrefix) + "done?" + std::string(service::kRedirectTokenParam) + "=" +
             token);
}

class SdkE2eTest : public ::testing::Test {
protected:
    static constexpr const char* kSecret = "e2e-secret";
    static constexpr const char* kAppId = "1001";

    SdkE2eTest()
        : folder_(PrepareFolder()),
          local_("LOCALAPPDATA", folder_),
          service_(StandIn::Spawn(nlohmann::json{{"secret", kSecret}, {"login_redirect", true}})) {}

    void SetUp() override {
        ASSERT_TRUE(sdk_.Complete()) << "the DLL or one of its exports is missing";
        Configure([](sdk_config&) {});
    }

    void TearDown() override {
        EXPECT_EQ(SdkExports::StrayCalls(), 0) << "a host function ran outside its export call";
        WriteSecrets();
        // A login window still closing goes before the process ends.
        WaitFor([] { return BrowserGone() && !FindLoginWindow(); });
        Sleep(100);
    }

    // Installs the configuration: InitSDK the first time, SetSDKConfigs after.
    void Configure(const std::function<void(sdk_config&)>& change) {
        sdk_config c{};
        c.debug = 1;  // every level reaches the log file
        c.app_id = kAppId;
        c.app_secret = kSecret;
        c.data_folder_name = "E2e";
        c.account_api_host = service_.Base().c_str();
        c.device_api_host = service_.Base().c_str();
        c.env_type = 1;
        change(c);
        if (!initialised_) sdk_.InitSDK(&c);
        else sdk_.SetSDKConfigs(&c);
        initialised_ = true;
    }

    // Remembers the texts of a result that must never reach a log file.
    const Delivered& Keep(const Delivered& d) {
        std::lock_guard<std::mutex> hold(secrets_lock_);
        for (const auto* s : {&d.token, &d.sessionToken, &d.gameAuthToken})
            if (*s && !(*s)->empty()) secrets_.insert(**s);
        return d;
    }

    // A login through the page's redirect; asserts success and returns the token.
    std::string LogIn() {
        const Delivered d = Keep(sdk_.Login(1));
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.code, 1) << d.message.value_or("(null)");
        EXPECT_FALSE(d.loginWindowAtResult) << "the result came while the login window was still there";
        return d.token.value_or("");
    }

    // Login on a thread of its own while the test acts as the player.
    class LoginThread {
    public:
        LoginThread(const SdkExports& sdk, login_params params) : params_(params) {
            thread_ = std::thread([this, &sdk] { result_ = sdk.Login(&params_); });
        }
        ~LoginThread() {
            if (thread_.joinable()) thread_.join();
        }
        const Delivered& Join() {
            thread_.join();
            return result_;
        }

    private:
        login_params params_;
        Delivered result_;
        std::thread thread_;
    };

    int TokenChecks() const { return service_.Count(std::string(service::kTokenCheckPath)); }

    std::string folder_;
    ScopedEnv local_;
    StandIn service_;
    SdkExports sdk_;
    std::mutex secrets_lock_;
    std::set<std::string> secrets_;

private:
    static std::string PrepareFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string folder = E2eLogRoot() + "\\" + info->test_suite_name() + "." + info->name();
        std::error_code ec;
        std::filesystem::remove_all(W(folder), ec);  // a run before this one
        std::filesystem::create_directories(W(folder), ec);
        return folder;
    }

    // Every value of the stand-in's requests that carries a secret: tokens in queries
    // and bodies, signatures, cookies.
    void WriteSecrets() {
        try {
            const nlohmann::json stats = service_.Stats();
            for (const auto& r : stats.at("requests")) {
                for (const auto& [name, values] : r.at("query").items())
                    if (name.find("token") != std::string::npos || name == service::kExchangeCodeParam)
                        for (const auto& v : values) secrets_.insert(v.get<std::string>());
                const auto& headers = r.at("headers");
                const std::string signature = AsciiLowerName(std::string(service::kSignatureHeader));
                if (headers.contains(signature)) secrets_.insert(headers.at(signature).get<std::string>());
                for (const auto& [name, value] : r.at("cookies").items()) secrets_.insert(value.get<std::string>());
                const auto body = nlohmann::json::parse(r.value("body", ""), nullptr, false);
                if (body.is_object())
                    for (const auto& [name, value] : body.items())
                        if (value.is_string() && (name.find("token") != std::string::npos ||
                                                  name == service::kExchangeCodeParam))
                            secrets_.insert(value.get<std::string>());
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "stand-in records: " << e.what();
        }
        secrets_.erase("");
        std::string listed;
        for (const auto& s : secrets_) listed += s + "\n";
        WriteFile(folder_ + "\\secrets.txt", listed);
    }

    static std::string AsciiLowerName(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    }

    bool initialised_ = false;
};

}  // namespace tavorn::testing
