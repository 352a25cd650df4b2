// Asynchronous requests: `done` exactly once, on a worker, whatever the outcome.
#include <gtest/gtest.h>

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sdk/account/async_request.h"
#include "sdk/account/net_errors.h"
#include "sdk/account/user_profile.h"

namespace tavorn {
namespace {

// Collects the calls of one `done` and waits for the first.
struct Done {
    std::mutex lock;
    std::condition_variable cv;
    int calls = 0;
    std::thread::id thread;
    ApiResult<UserProfile> result;

    std::function<void(ApiResult<UserProfile>)> Fn() {
        return [this](ApiResult<UserProfile> r) {
            std::lock_guard g(lock);
            ++calls;
            thread = std::this_thread::get_id();
            result = std::move(r);
            cv.notify_all();
        };
    }
    bool Wait() {
        std::unique_lock g(lock);
        return cv.wait_for(g, std::chrono::seconds(30), [&] { return calls > 0; });
    }
    // Waits a little more so that a second call would be seen.
    int CallsAfterSettling() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard g(lock);
        return calls;
    }
};

TEST(AsyncRequestTest, OutcomesReachDoneOnceOnAWorker) {
    struct Case {
        const char* name;
        Exchange exchange;
        bool success;
    } cases[] = {
        {"answer", [](const RequestContext&) -> Result<std::string> { return std::string(R"({"uid": 7})"); }, true},
        {"failure", [](const RequestContext&) -> Result<std::string> { return Failure("no answer"); }, false},
        {"bad body", [](const RequestContext&) -> Result<std::string> { return std::string(R"({"uid": "7"})"); },
         false},
        {"throws", [](const RequestContext&) -> Result<std::string> { throw std::runtime_error("boom"); }, false},
    };
    for (auto& c : cases) {
        Done done;
        RunAsync<UserProfile>(c.exchange, done.Fn());
        ASSERT_TRUE(done.Wait()) << c.name;
        EXPECT_EQ(done.CallsAfterSettling(), 1) << c.name;
        EXPECT_NE(done.thread, std::this_thread::get_id()) << c.name;
        EXPECT_EQ(done.result.Data != nullptr, c.success) << c.name;
        EXPECT_EQ(done.result.Err.has_value(), !c.success) << c.name;  // exactly one of the two
        ASSERT_TRUE(done.result.Raw) << c.name;
        if (c.success) EXPECT_EQ(done.result.Data->Uid, 7u);
    }
}

TEST(AsyncRequestTest, FailedExchangeHasRawWithoutBody) {
    Done done;
    RunAsync<UserProfile>([](const RequestContext&) -> Result<std::string> { return Failure("x"); }, done.Fn());
    ASSERT_TRUE(done.Wait());
    EXPECT_FALSE(done.result.Raw->Body.has_value());
}

TEST(AsyncRequestTest, DeadlineTravelsToTheExchange) {
    HttpTimings t;
    t.asyncDeadline = std::chrono::milliseconds(300);
    SetHttpTimingsForTests(t);
    Done done;
    std::atomic<bool> sawDeadline{false};
    RunAsync<UserProfile>(
        [&](const RequestContext& ctx) -> Result<std::string> {
            sawDeadline = ctx.deadline != Clock::time_point::max() && ctx.deadline > Clock::now();
            return std::string("{}");
        },
        done.Fn());
    ASSERT_TRUE(done.Wait());
    EXPECT_TRUE(sawDeadline);
}

}  // namespace
}  // namespace tavorn
