// Exports called from many threads while a login runs, and a run of logins that
// leaves the process with the threads and handles it had.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/process_counts.h"

namespace tavorn::testing {
namespace {

using ConcurrencyE2e = SdkE2eTest;

TEST_F(ConcurrencyE2e, EachCallGetsOneResultOnItsOwnThreadWhileALoginRuns) {
    const std::string token = LogIn();
    std::mutex faultsLock;
    std::vector<std::string> faults;
    // Logged in before and after the second login ends, so every call succeeds but
    // the refused platform.
    auto check = [&](const char* call, const Delivered& d, std::int32_t code) {
        if (d.calls == 1 && d.code == code) return;
        std::lock_guard<std::mutex> hold(faultsLock);
        faults.push_back(std::string(call) + ": " + std::to_string(d.calls) + " calls, code " + std::to_string(d.code) +
                         " " + d.message.value_or("(null)"));
    };
    std::thread login([&] { check("Login(1)", Keep(sdk_.Login(1)), 1); });
    std::vector<std::thread> callers;
    for (int t = 0; t < 8; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                switch ((t + i) % 5) {
                case 0: check("GetLastLoginRecord", Keep(sdk_.GetLastLoginRecord()), 1); break;
                case 1: check("RestoreLogin", Keep(sdk_.RestoreLogin()), 1); break;
                case 2: check("GetUserInfo", sdk_.GetUserInfo(), 1); break;
                case 3: check("ExchangeTVXToken", Keep(sdk_.ExchangeTVXToken(token.c_str())), 1); break;
                case 4: check("Login(3)", sdk_.Login(3), 1001); break;  // refused at once, beside the real one
                }
            }
        });
    for (auto& c : callers) c.join();
    login.join();
    EXPECT_TRUE(faults.empty()) << faults.size() << " wrong results, the first: " << faults.front();
}

TEST_F(ConcurrencyE2e, ARunOfLoginsLeavesNoThreadOrHandleBehind) {
    // The stand-in browser fetches on threads of its own; they are done too.
    auto settled = [] { return BrowserGone() && !FindLoginWindow() && Hooks().PendingWork() == 0; };
    // The first login loads what stays for the process (libraries, the desktop, the
    // shared HTTP session).
    LogIn();
    ASSERT_TRUE(WaitFor(settled));
    // Counted without the library's own threads: the start-up work, the log sweep
    // and idle workers may still run after the first login, longer on a busy machine.
    const HMODULE library = GetModuleHandleW(L"libtavorn_pc_sdk.dll");
    ASSERT_TRUE(WaitForThreadsStartedIn(library));
    const size_t threads = ThreadsOfThisProcess();
    const size_t handles = HandlesBesideThreadBookkeeping();

    constexpr int kLogins = 10;
    for (int i = 0; i < kLogins; ++i) {
        LogIn();
        ASSERT_TRUE(WaitFor(settled));
    }
    sdk_.Login(3);
    sdk_.GetLastLoginRecord();
    sdk_.RestoreLogin();

    // Window threads and close timers end shortly after their window; handles are
    // counted only then, and seldom. Under load the runtime still keeps an event or
    // two for threads on their way out, and makes one once on a later login; a
    // handle left per login would exceed that.
    constexpr size_t kMadeOnce = 3;
    EXPECT_TRUE(WaitFor([] { return Hooks().PendingWork() == 0; }));
    EXPECT_TRUE(WaitForThreadsStartedIn(library)) << "a thread of the library never ends";
    EXPECT_TRUE(WaitFor([&] { return ThreadsOfThisProcess() <= threads; }));
    for (int i = 0; i < 50 && HandlesBesideThreadBookkeeping() > handles + kMadeOnce; ++i) Sleep(200);
    EXPECT_LE(ThreadsOfThisProcess(), threads);
    EXPECT_LE(HandlesBesideThreadBookkeeping(), handles + kMadeOnce);
}

}  // namespace
}  // namespace tavorn::testing
