// The gate itself, with a start-up of the test's own that does not finish until the
// test lets it: whatever passes the gate runs only after the start-up is done.
#include "sdk/exports/startup_gate.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tavorn {
namespace {

HANDLE g_release = nullptr;
std::atomic<bool> g_started{false}, g_finished{false};

void SlowStartup() {
    g_started = true;
    WaitForSingleObject(g_release, INFINITE);
    g_finished = true;
}

TEST(StartupGateWait, CallsWaitUntilTheStartupHasFinished) {
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(g_release, nullptr);
    ASSERT_TRUE(StartInitialisation(SlowStartup));

    constexpr int kCallers = 8;
    std::atomic<int> arrived{0}, ran{0};
    std::vector<char> sawFinished(kCallers, 0);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([&, i] {
            ++arrived;
            Guarded([&] {
                sawFinished[i] = g_finished.load();
                ++ran;
            });
        });
    while (arrived.load() < kCallers || !g_started.load()) Sleep(1);
    // Give a broken gate every chance to let a caller through before the release.
    for (int i = 0; i < 50 && ran.load() == 0; ++i) Sleep(5);
    EXPECT_EQ(ran.load(), 0) << "a call ran while the start-up was still running";
    SetEvent(g_release);
    for (auto& t : callers) t.join();
    EXPECT_EQ(ran.load(), kCallers);
    for (int i = 0; i < kCallers; ++i) EXPECT_TRUE(sawFinished[i]) << "caller " << i;
    CloseHandle(g_release);
}

// A start-up that throws still opens the gate; the calls go on to report their own failures.
TEST(StartupGateWait, AFailedStartupStillOpensTheGate) {
    ASSERT_TRUE(StartInitialisation([] { throw 1; }));
    bool ran = false;
    std::thread caller([&] { Guarded([&] { ran = true; }); });
    caller.join();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tavorn
