#pragma once
// The real DLL as a host sees it: loaded by path, its eight exports found by name,
// and host functions that copy what they receive. Each result is recorded for the
// thread that called the export; a call on any other thread, or after the export
// returned, counts as stray.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "libtavorn_pc_sdk.h"
#include "tests/support/process_counts.h"

namespace tavorn::testing {

// What one export call delivered to the host.
struct Delivered {
    int calls = 0;  // host result functions called for this export call
    std::int32_t code = 0;
    std::optional<std::string> message;
    std::uint64_t reserved = 0;
    std::optional<std::string> token;
    std::optional<std::string> sessionToken, gameAuthToken, userNumber;  // exchange
    std::optional<std::string> icon, nickname, uid;                      // profile
    std::int32_t gender = -1;
    bool ok = false;  // logout
    // Login: window-closed calls of the process before the result arrived, and
    // whether the login window still existed then.
    int windowClosedBefore = 0;
    bool loginWindowAtResult = false;
};

inline std::optional<std::string> CopyText(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

namespace sdk_exports_detail {

inline thread_local Delivered* t_slot = nullptr;
inline std::atomic<int> g_stray{0};
inline std::atomic<int> g_window_closed{0};
inline std::atomic<bool> g_window_closed_on_caller{false};
inline thread_local bool t_in_login = false;

inline Delivered* Slot(const result_header& h) {
    Delivered* d = t_slot;
    if (!d) {
        ++g_stray;
        return nullptr;
    }
    ++d->calls;
    d->code = h.code;
    d->message = CopyText(h.message);
    d->reserved = h.reserved;
    return d;
}

inline void OnLogin(login_result r) {
    if (Delivered* d = Slot(r.header)) {
        d->token = CopyText(r.token);
        d->windowClosedBefore = g_window_closed.load();
        d->loginWindowAtResult = EngineWindowOfThisProcess() != nullptr;
    }
}
inline void OnLogout(logout_result r) {
    if (Delivered* d = Slot(r.header)) d->ok = r.ok;
}
inline void OnExchange(exchange_result r) {
    if (Delivered* d = Slot(r.header)) {
        d->token = CopyText(r.token);
        d->sessionToken = CopyText(r.tvx_session_token);
        d->gameAuthToken = CopyText(r.game_auth_token);
        d->userNumber = CopyText(r.qmr_uid);
    }
}
inline void OnUserInfo(user_info_result r) {
    if (Delivered* d = Slot(r.header)) {
        d->icon = CopyText(r.icon);
        d->nickname = CopyText(r.nickname);
        d->uid = CopyText(r.uid);
        d->gender = r.gender;
    }
}
inline void OnWindowClosed() {
    ++g_window_closed;
    if (t_in_login) g_window_closed_on_caller = true;
}

// Points the host functions at `d` for the length of one export call.
struct SlotScope {
    explicit SlotScope(Delivered& d) { t_slot = &d; }
    ~SlotScope() { t_slot = nullptr; }
};

}  // namespace sdk_exports_detail

class SdkExports {
public:
    explicit SdkExports(const std::wstring& dll_path = L"libtavorn_pc_sdk.dll") : module_(LoadLibraryW(dll_path.c_str())) {
        Find(InitSDK, "InitSDK");
        Find(SetSDKConfigs, "SetSDKConfigs");
        Find(login_, "Login");
        Find(logout_, "Logout");
        Find(restore_, "RestoreLogin");
        Find(last_record_, "GetLastLoginRecord");
        Find(user_info_, "GetUserInfo");
        Find(exchange_, "ExchangeTVXToken");
    }
    // Never unloaded: login windows may still be closing when a test ends.
    SdkExports(const SdkExports&) = delete;
    SdkExports& operator=(const SdkExports&) = delete;

    bool Complete() const {
        return module_ && InitSDK && SetSDKConfigs && login_ && logout_ && restore_ && last_record_ && user_info_ &&
               exchange_;
    }
    // For a host that unloads the library itself.
    HMODULE Module() const { return module_; }

    decltype(&::InitSDK) InitSDK = nullptr;
    decltype(&::SetSDKConfigs) SetSDKConfigs = nullptr;

    // Each runs the export on this thread and returns what the host received.
    // `with_callback` false passes null result (and window-closed) functions.
    Delivered Login(const login_params* params, bool with_callback = true) const {
        namespace d = sdk_exports_detail;
        Delivered out;
        d::SlotScope scope(out);
        d::t_in_login = true;
        login_(params, with_callback ? &d::OnLogin : nullptr, with_callback ? &d::OnWindowClosed : nullptr);
        d::t_in_login = false;
        return out;
    }
    Delivered Login(std::int32_t platform) const {
        login_params p{};
        p.platform = platform;
        return Login(&p);
    }
    Delivered Logout(bool with_callback = true) const {
        return Run([&] { logout_(with_callback ? &sdk_exports_detail::OnLogout : nullptr); });
    }
    Delivered RestoreLogin(bool with_callback = true) const {
        return Run([&] { restore_(with_callback ? &sdk_exports_detail::OnLogin : nullptr); });
    }
    Delivered GetLastLoginRecord(bool with_callback = true) const {
        return Run([&] { last_record_(with_callback ? &sdk_exports_detail::OnLogin : nullptr); });
    }
    Delivered GetUserInfo(bool with_callback = true) const {
        return Run([&] { user_info_(with_callback ? &sdk_exports_detail::OnUserInfo : nullptr); });
    }
    Delivered ExchangeTVXToken(const char* token, bool with_callback = true) const {
        return Run([&] { exchange_(token, with_callback ? &sdk_exports_detail::OnExchange : nullptr); });
    }

    // Host functions called on a thread that was not in an export call of its own.
    static int StrayCalls() { return sdk_exports_detail::g_stray.load(); }
    static int WindowClosedCalls() { return sdk_exports_detail::g_window_closed.load(); }
    // The window-closed function ran on a thread inside Login (it must run on the
    // window's own thread).
    static bool WindowClosedOnCaller() { return sdk_exports_detail::g_window_closed_on_caller.load(); }

private:
    template <class F>
    void Find(F& slot, const char* name) {
        if (module_) slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    template <class F>
    static Delivered Run(F&& call) {
        Delivered out;
        sdk_exports_detail::SlotScope scope(out);
        call();
        return out;
    }

    HMODULE module_ = nullptr;
    decltype(&::Login) login_ = nullptr;
    decltype(&::Logout) logout_ = nullptr;
    decltype(&::RestoreLogin) restore_ = nullptr;
    decltype(&::GetLastLoginRecord) last_record_ = nullptr;
    decltype(&::GetUserInfo) user_info_ = nullptr;
    decltype(&::ExchangeTVXToken) exchange_ = nullptr;
};

}  // namespace tavorn::testing
