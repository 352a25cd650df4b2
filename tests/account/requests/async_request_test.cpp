// Asynchronous requests: `done` exactly once, on a worker, whatever the outcome.
#include <gtest/gtest.h>

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sdk/account/records/user_profile.h"
#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/async_request.h"
#include "sdk/account/transport/http_client.h"
#include "sdk/account/transport/net_errors.h"
#include "sdk/common/config/sdk_config.h"
#include "tests/support/standin.h"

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
        if (c.success) {
            EXPECT_EQ(done.result.Data->Uid, 7u);
        }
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

// DoAsync through DoRequest and the shared client, to the stand-in on loopback.
struct DoAsyncFixture : ::testing::Test {
    void SetUp() override {
        auto config = std::make_shared<SdkConfig>();
        config->EnvType = kEnvTest;
        PublishConfig(config);
    }
    static void Timings(int clientMs, int deadlineMs) {
        HttpTimings t;
        t.retryInterval = std::chrono::milliseconds(10);
        t.clientTimeout = std::chrono::milliseconds(clientMs);
        t.asyncDeadline = std::chrono::milliseconds(deadlineMs);
        SetHttpTimingsForTests(t);
    }
    static Request To(const std::string& base) {
        auto host = std::make_shared<ApiHost>();
        host->OverrideHost = base;
        Request r;
        r.Host = host;
        r.Path = "v1/user/profile";
        return r;
    }
};

TEST_F(DoAsyncFixture, OutcomesReachDoneExactlyOnce) {
    struct Case {
        const char* name;
        int clientMs, deadlineMs;
        nlohmann::json behaviour;  // null: nothing listens
        bool success;
        int timeoutCode;  // the network code the failure keeps, 0 for none expected
    } cases[] = {
        {"answer", 20000, 30000, {{"rules", {{{"path", "*"}, {"status", 200}, {"json", {{"uid", 9}}}}}}}, true, 0},
        {"status error", 20000, 30000, {{"rules", {{{"path", "*"}, {"status", 500}}}}}, false, 0},
        {"client time-out", 400, 30000, {{"rules", {{{"path", "*"}, {"delay_ms", 4000}}}}}, false,
         ERROR_WINHTTP_TIMEOUT},
        {"request deadline", 20000, 400, {{"rules", {{{"path", "*"}, {"delay_ms", 4000}}}}}, false,
         ERROR_WINHTTP_TIMEOUT},
        {"unreachable", 20000, 30000, nullptr, false, ERROR_WINHTTP_CANNOT_CONNECT},
    };
    for (auto& c : cases) {
        Timings(c.clientMs, c.deadlineMs);
        std::optional<testing::StandIn> service;
        std::string base = "http://127.0.0.1:" + std::to_string(testing::ClosedPort());
        if (!c.behaviour.is_null()) {
            service.emplace(testing::StandIn::Spawn(c.behaviour));
            base = service->Base();
        }
        Done done;
        DoAsync<UserProfile>("GET", To(base), done.Fn());
        ASSERT_TRUE(done.Wait()) << c.name;
        EXPECT_EQ(done.CallsAfterSettling(), 1) << c.name;
        EXPECT_EQ(done.result.Data != nullptr, c.success) << c.name;
        if (c.success) {
            EXPECT_EQ(done.result.Data->Uid, 9u);
        }
        if (!c.success) {
            ASSERT_TRUE(done.result.Err) << c.name;
            if (c.timeoutCode) {
                EXPECT_EQ(NetworkCode(*done.result.Err), c.timeoutCode) << done.result.Err->Text();
            }
        }
    }
}

}  // namespace
}  // namespace tavorn
