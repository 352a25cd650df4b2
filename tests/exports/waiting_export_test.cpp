// The road of the waiting exports: one report reaches the host, on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

TEST(RunAndDeliver, AThrowingStartIsAnInternalErrorAndANullHostFunctionDropsTheResult) {
    static int code = 0;
    RunAndDeliver<login_result>(+[](login_result r) { code = r.header.code; },
                                [](const ResultReporter<login_result>&) { throw std::runtime_error("x"); });
    EXPECT_EQ(code, -1);

    bool ran = false;
    RunAndDeliver<login_result>(nullptr, [&ran](const ResultReporter<login_result>& report) {
        ran = true;
        report.Report(SdkError(1006, "invalid argument"));
    });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tavorn
