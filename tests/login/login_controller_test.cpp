// The login controller on a real window, engine and store against the stand-in
// services and browser: which window id each report carries, and the refusals.
#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <string>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/account/records/login_record.h"
#include "sdk/login/login_controller.h"
#include "sdk/window/window_manager.h"
#include "tests/login/login_fixture.h"
#include "tests/support/process_counts.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

// What one login told its listener, in order.
struct Heard {
    std::mutex lock;
    std::vector<std::int32_t> urlChanged;
    std::optional<std::int32_t> outcomeWindow;
    std::optional<LoginSuccessInfo> success;
    std::optional<SdkError> failure;
    int outcomes = 0;
    std::promise<void> done;
};

std::shared_ptr<LoginListenerFuncs> ListenerInto(const std::shared_ptr<Heard>& heard) {
    auto l = std::make_shared<LoginListenerFuncs>();
    l->UrlChanged = [heard](std::int32_t id) {
        std::lock_guard<std::mutex> hold(heard->lock);
        heard->urlChanged.push_back(id);
    };
    auto finish = [heard](std::int32_t id, std::optional<LoginSuccessInfo> info, std::optional<SdkError> error) {
        std::lock_guard<std::mutex> hold(heard->lock);
        if (++heard->outcomes > 1) return;
        heard->outcomeWindow = id;
        heard->success = std::move(info);
        heard->failure = std::move(error);
        heard->done.set_value();
    };
    l->LoginSuccess = [finish](std::int32_t id, const LoginSuccessInfo& info) { finish(id, info, std::nullopt); };
    l->LoginFailed = [finish](std::int32_t id, const SdkError& e) { finish(id, std::nullopt, e); };
    return l;
}

// A login window of this process is still open.
bool LoginWindowOpen() { return EngineWindowOfThisProcess() != nullptr; }

class LoginControllerTest : public LoginFlowTest {
protected:
    // The window closes itself after the end of the login; it goes before the test.
    ~LoginControllerTest() override {
        for (int i = 0; i < 2000 && LoginWindowOpen(); ++i) Sleep(5);
        EXPECT_FALSE(LoginWindowOpen());
    }

    // Starts a login and waits for its one outcome.
    std::shared_ptr<Heard> Run(Platform platform) {
        auto heard = std::make_shared<Heard>();
        LoginOptions options;
        options.Platform = platform;
        StartLogin(&options, ListenerInto(heard));
        EXPECT_EQ(heard->done.get_future().wait_for(kStoreWait), std::future_status::ready);
        return heard;
    }
};

TEST_F(LoginControllerTest, RefusalsComeAtOnceWithNoWindow) {
    const struct {
        Platform platform;
        std::int64_t code;
    } cases[] = {{0, 1006}, {4, 1006}, {2, 1001}, {3, 1001}, {5, 1001}, {11, 1001}, {-1, 1001}};
    for (const auto& c : cases) {
        auto heard = std::make_shared<Heard>();
        LoginOptions options;
        options.Platform = c.platform;
        StartLogin(&options, ListenerInto(heard));
        // Reported before StartLogin returned.
        ASSERT_EQ(heard->outcomes, 1) << c.platform;
        EXPECT_EQ(heard->outcomeWindow, kNoWindow);
        ASSERT_TRUE(heard->failure);
        EXPECT_EQ(heard->failure->ErrorCode(), c.code) << c.platform;
        EXPECT_TRUE(heard->urlChanged.empty());
    }
    auto heard = std::make_shared<Heard>();
    StartLogin(nullptr, ListenerInto(heard));
    ASSERT_TRUE(heard->failure);
    EXPECT_EQ(heard->failure->ErrorCode(), 1006);
    EXPECT_EQ(heard->outcomeWindow, kNoWindow);
}

TEST_F(LoginControllerTest, EveryNavigationStartCarriesTheWindowsOwnId) {
    service_.SetBehaviour({{"secret", kSecret}, {"login_redirect", true}});
    auto heard = Run(1);
    ASSERT_TRUE(heard->success) << Describe(heard->failure);
    const std::int32_t id = *heard->outcomeWindow;
    EXPECT_GE(id, 1);
    std::lock_guard<std::mutex> hold(heard->lock);
    // The login page and the end-of-login address at least.
    EXPECT_GE(heard->urlChanged.size(), 2u);
    for (std::int32_t changed : heard->urlChanged) EXPECT_EQ(changed, id);
    EXPECT_FALSE(heard->success->Token.empty());
    Secret(heard->success->Token);
    // The record became the current one and the observers heard of it.
    const auto current = getLastLoginRecord();
    ASSERT_TRUE(current.Record);
    EXPECT_EQ(current.Record->TokenRet.AccessToken, heard->success->Token);
    EXPECT_EQ(Told(), std::vector<bool>{true});
}

TEST_F(LoginControllerTest, AStoreThatCannotBeOpenedIsReportedWithNoWindow) {
    service_.SetBehaviour({{"secret", kSecret}, {"login_redirect", true}});
    WriteFile(dir_.Join("LoginTests\\4711\\KV"), "not a folder");
    auto heard = Run(1);
    ASSERT_TRUE(heard->failure);
    EXPECT_EQ(heard->failure->ErrorCode(), 3000);
    EXPECT_EQ(heard->outcomeWindow, kNoWindow);
    std::lock_guard<std::mutex> hold(heard->lock);
    ASSERT_FALSE(heard->urlChanged.empty());
    EXPECT_GE(heard->urlChanged.front(), 1) << "the window existed";
    EXPECT_TRUE(Told().empty());
}

}  // namespace
}  // namespace tavorn::testing
