// A logout that runs while a login or a restore ends: the store and the current
// record agree afterwards, whichever came first.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "sdk/account/records/login_record.h"
#include "sdk/account/records/user_profile.h"
#include "sdk/login/login_controller.h"
#include "sdk/login/login_flows.h"
#include "tests/login/login_fixture.h"
#include "tests/support/process_counts.h"

namespace tavorn::testing {
namespace {

constexpr std::int64_t kHour = 3600;

class LogoutStaysDoneTest : public LoginFlowTest {
protected:
    ~LogoutStaysDoneTest() override {
        SetBeforeRecordSetForTests(nullptr);
        if (logoutThread_.joinable()) logoutThread_.join();
        // A login window closes itself after the end of the login.
        for (int i = 0; i < 2000 && EngineWindowOfThisProcess(); ++i) Sleep(5);
    }

    // At the moment a flow's stored record is about to become the current one, a
    // logout starts on a thread of its own and is given a second to end: it does
    // when the flow has already let go of the store.
    void LogoutWhenTheRecordIsSet() {
        SetBeforeRecordSetForTests([this] {
            SetBeforeRecordSetForTests(nullptr);
            auto reported = std::make_shared<std::promise<Outcome<bool>>>();
            logout_ = reported->get_future();
            // The logout's open waits on its calling thread.
            logoutThread_ = std::thread([reported] {
                LogoutUser(Callbacks<bool>{[reported](bool ok) { reported->set_value({ok, std::nullopt}); },
                                           [reported](SdkError e) { reported->set_value({std::nullopt, e}); }});
            });
            logout_.wait_for(std::chrono::seconds(1));
        });
    }

    // Whatever the order, the logout removed the record and the current login with it.
    void ExpectLoggedOut() {
        ASSERT_TRUE(logout_.valid()) << "no record was set";
        ASSERT_EQ(logout_.wait_for(kStoreWait), std::future_status::ready);
        const Outcome<bool> out = logout_.get();
        EXPECT_TRUE(out.value) << Describe(out.error);
        EXPECT_FALSE(StoredText()) << "the store still holds a login";
        const auto current = getLastLoginRecord();
        EXPECT_FALSE(current.Record) << "the current record outlived the logout";
        auto profile = Await<UserProfile>([](auto cb) { FetchUserProfile(cb); });
        ASSERT_TRUE(profile.error) << "the profile was fetched with a logged-out token";
        EXPECT_EQ(profile.error->ErrorCode(), 3007);
        EXPECT_EQ(Told(), (std::vector<bool>{true, false}));
    }

    std::future<Outcome<bool>> logout_;
    std::thread logoutThread_;
};

TEST_F(LogoutStaysDoneTest, ALogoutWhileARestoreEnds) {
    // Outside the interval: checked again and written before it becomes current.
    Store(Record(30 * 24 * kHour, 2 * kHour));
    LogoutWhenTheRecordIsSet();
    auto restored = Await<LoginSuccessInfo>([](auto cb) { RestoreLoginFlow(cb); });
    ASSERT_TRUE(restored.value) << Describe(restored.error);
    ExpectLoggedOut();
}

TEST_F(LogoutStaysDoneTest, ALogoutWhileALoginEnds) {
    service_.SetBehaviour({{"secret", kSecret}, {"login_redirect", true}});
    LogoutWhenTheRecordIsSet();
    auto done = std::make_shared<std::promise<std::optional<SdkError>>>();
    auto listener = std::make_shared<LoginListenerFuncs>();
    listener->LoginSuccess = [done](std::int32_t, const LoginSuccessInfo&) { done->set_value(std::nullopt); };
    listener->LoginFailed = [done](std::int32_t, const SdkError& e) { done->set_value(e); };
    LoginOptions options;
    options.Platform = 1;
    StartLogin(&options, listener);
    auto outcome = done->get_future();
    ASSERT_EQ(outcome.wait_for(kStoreWait), std::future_status::ready);
    const auto failure = outcome.get();
    ASSERT_FALSE(failure) << failure->Error();
    ExpectLoggedOut();
}

}  // namespace
}  // namespace tavorn::testing
