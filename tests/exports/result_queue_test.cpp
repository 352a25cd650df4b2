// The one-element queue between an operation and the export that waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/exports/result_queue.h"
#include "sdk/exports/waiting_export.h"

namespace tavorn {
namespace {

TEST(OneResultQueue, KeepsTheFirstOfManyConcurrentPuts) {
    for (int round = 0; round < 50; ++round) {
        auto q = std::make_shared<OneResultQueue<int>>();
        std::atomic<int> accepted{0};
        std::vector<std::thread> producers;
        for (int i = 1; i <= 8; ++i)
            producers.emplace_back([q, i, &accepted] {
                if (q->Put(i)) ++accepted;
            });
        const int got = q->Take();
        for (auto& t : producers) t.join();
        EXPECT_EQ(accepted.load(), 1);
        EXPECT_GE(got, 1);
        EXPECT_LE(got, 8);
    }
}

TEST(OneResultQueue, APutBeforeTheTakeDoesNotWaitAndLatePutsAreDropped) {
    OneResultQueue<int> q;
    EXPECT_TRUE(q.Put(7));
    EXPECT_EQ(q.Take(), 7);
    EXPECT_FALSE(q.Put(8));  // a second result after the first was taken
    q.Close();
    EXPECT_FALSE(q.Put(9));
}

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
