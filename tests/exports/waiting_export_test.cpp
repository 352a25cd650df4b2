// The road of the waiting exports: one report reaches the host, on its own thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "sdk/exports/waiting_export.h"

namespace tavorn {
namespace {

int g_calls = 0;
std::thread::id g_caller;
std::string g_token;
void OnLogin(login_result r) {
    ++g_calls;
    g_caller = std::this_thread::get_id();
    g_token = r.token ? r.token : "<null>";
}

TEST(RunAndDeliver, CallsTheHostOnceOnItsOwnThreadWithTheFirstReport) {
    g_calls = 0;
    RunAndDeliver<login_result>(&OnLogin, [](const ResultReporter<login_result>& report) {
        std::thread([report] {
            report.Report(LoginSuccessInfo{1, 1, 1, "o", "first"});
            report.Report(SdkError(1005, "late"));
        }).detach();
    });
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_caller, std::this_thread::get_id());
    EXPECT_EQ(g_token, "first");
}

TEST(RunAndDeliver, AThrowingStartIsAnInternalError) {
    static int code = 0;
    RunAndDeliver<login_result>(+[](login_result r) { code = r.header.code; },
                                [](const ResultReporter<login_result>&) { throw std::runtime_error("x"); });
    EXPECT_EQ(code, -1);
}

// Without a host function the call still waits for its report, takes it and frees it;
// nothing else is called, and a later report goes nowhere.
TEST(RunAndDeliver, ANullHostFunctionDropsTheResult) {
    g_calls = 0;
    std::atomic<bool> reported{false};
    std::optional<ResultReporter<login_result>> kept;
    std::thread worker;
    RunAndDeliver<login_result>(nullptr, [&](const ResultReporter<login_result>& report) {
        kept = report;
        worker = std::thread([&reported, report] {
            Sleep(50);  // the call is waiting by now
            reported = true;
            report.Report(SdkError(1006, "invalid argument"));
        });
    });
    const bool returnedAfterTheReport = reported.load();
    worker.join();
    EXPECT_TRUE(returnedAfterTheReport) << "returned before the operation reported";
    kept->Report(LoginSuccessInfo{1, 1, 1, "o", "late"});
    EXPECT_EQ(g_calls, 0);
}

}  // namespace
}  // namespace tavorn
