#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/account/records/account_record_texts.h"
#include "sdk/account/records/login_record.h"
#include "sdk/account/records/user_profile.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/log.h"
#include "sdk/common/log/log_texts.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace tavorn {
namespace {

struct ProfileOutcome {
    std::optional<UserProfile> profile;
    std::optional<SdkError> error;
    bool sameThread = false;
};

ProfileOutcome Fetch() {
    auto p = std::make_shared<std::promise<ProfileOutcome>>();
    auto f = p->get_future();
    const auto caller = std::this_thread::get_id();
    FetchUserProfile(Callbacks<UserProfile>{
        [p, caller](UserProfile v) { p->set_value({std::move(v), std::nullopt, std::this_thread::get_id() == caller}); },
        [p, caller](SdkError e) { p->set_value({std::nullopt, std::move(e), std::this_thread::get_id() == caller}); }});
    if (f.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "no callback";
        return {};
    }
    return f.get();
}

class UserProfileTest : public ::testing::Test {
protected:
    UserProfileTest() : service_(testing::StandIn::Spawn()) {
        InitErrorMessages();
        auto config = std::make_shared<SdkConfig>();
        config->AppSecret = "s";
        config->AppId = "4711";
        config->AccountApiHostOverride = service_.Base();
        PublishConfig(config);
    }
    ~UserProfileTest() override {
        setLastLoginRecord(nullptr);
        PublishConfig(nullptr);
    }

    void SetCurrent(std::string token, std::int64_t expiry) {
        auto record = std::make_shared<LastLoginRecord>();
        record->LoginPlatform = 1;
        record->TokenRet.AccessToken = std::move(token);
        record->TokenRet.OpenId = "oid";
        record->TokenRet.ExpiryTime = expiry;
        setLastLoginRecord(record);
    }

    testing::StandIn service_;
};

TEST_F(UserProfileTest, WithoutAValidCurrentRecordReports3007AndSendsNothing) {
    setLastLoginRecord(nullptr);
    auto none = Fetch();
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->ErrorCode(), 3007);
    EXPECT_TRUE(none.sameThread);

    SetCurrent(service_.IssueToken(), UnixSecondsNow());  // expires this very second
    auto expired = Fetch();
    ASSERT_TRUE(expired.error);
    EXPECT_EQ(expired.error->ErrorCode(), 3007);
    EXPECT_EQ(service_.Stats()["total"], 0);
}

TEST_F(UserProfileTest, FetchesWithTheCurrentToken) {
    const std::string token = service_.IssueToken();
    SetCurrent(token, UnixSecondsNow() + 3600);
    auto got = Fetch();
    ASSERT_TRUE(got.profile) << (got.error ? got.error->Error() : "");
    EXPECT_FALSE(got.sameThread);
    EXPECT_EQ(got.profile->Uid, 10001u);
    EXPECT_EQ(got.profile->Nickname, "Player One");
    EXPECT_EQ(got.profile->Gender, 1);
    auto request = service_.Stats()["requests"].back();
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["query"][std::string(service::kProfileTokenParam)][0], token);
    EXPECT_EQ(request["headers"].count(std::string(service::kSignatureHeader)), 0u);

    // Missing members stay empty.
    service_.SetBehaviour({{"rules", {{{"path", std::string(service::kProfilePath)}, {"json", {{"gender", 2}}}}}}});
    auto sparse = Fetch();
    ASSERT_TRUE(sparse.profile);
    EXPECT_EQ(sparse.profile->Uid, 0u);
    EXPECT_EQ(sparse.profile->Nickname, "");
    EXPECT_EQ(sparse.profile->Gender, 2);
}

TEST_F(UserProfileTest, RefusedOrUnreadableAnswersAreErrors) {
    // A token the service never issued: 401. The status error wraps no SDK error and
    // no platform failure, so it converts to -1 with its own text.
    SetCurrent("not-issued-here", UnixSecondsNow() + 3600);
    auto refused = Fetch();
    EXPECT_FALSE(refused.profile);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->ErrorCode(), -1);
    EXPECT_NE(refused.error->Message().find("401"), std::string::npos) << refused.error->Message();

    service_.SetBehaviour({{"accept_any_token", true},
                           {"rules", {{{"path", std::string(service::kProfilePath)}, {"json", {{"uid", "12"}}}}}}});
    auto wrongType = Fetch();
    EXPECT_FALSE(wrongType.profile);
    EXPECT_TRUE(wrongType.error);
}

// Each outcome writes exactly one line with the tag "user": information with the
// answer's body on success, error on failure. Read back from the real log file.
TEST_F(UserProfileTest, EachOutcomeWritesOneUserLine) {
    testing::TempDir dir;
    testing::ScopedEnv local("LOCALAPPDATA", dir.path());
    auto config = std::make_shared<SdkConfig>(*CurrentConfig());
    config->DataFolderName = "ProfileLog";
    PublishConfig(config);
    log::InitLogging();
    ASSERT_TRUE(log::Enabled());

    // An answer that echoes a credential: the logged body has it masked.
    service_.SetBehaviour({{"profile", {{"access_token", "ECHOEDSECRET"}}}});
    SetCurrent(service_.IssueToken(), UnixSecondsNow() + 3600);
    ASSERT_TRUE(Fetch().profile);
    service_.SetBehaviour({{"rules",
                            {{{"path", std::string(service::kProfilePath)}, {"status", 403}, {"json", {{"error", "no"}}}}}}});
    ASSERT_TRUE(Fetch().error);

    auto path = log::LogFilePath();
    ASSERT_TRUE(path.ok());
    std::vector<nlohmann::json> answers, failures;
    std::istringstream in(testing::ReadFile(*path));
    const std::string answerLine = "[user] " + std::string(account_texts::kProfileAnswer);
    const std::string failedLine = "[user] " + std::string(account_texts::kProfileFailed);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains(log::texts::kMessageKey)) continue;
        const std::string message = j[log::texts::kMessageKey];
        if (message.rfind(answerLine, 0) == 0) answers.push_back(j);
        if (message.rfind(failedLine, 0) == 0) failures.push_back(j);
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][log::texts::kLevelKey], log::texts::kInfoLower);
    EXPECT_NE(answers[0][log::texts::kMessageKey].get<std::string>().find("Player One"), std::string::npos);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0][log::texts::kLevelKey], log::texts::kErrorLower);
    EXPECT_EQ(testing::ReadFile(*path).find("ECHOEDSECRET"), std::string::npos);
}

}  // namespace
}  // namespace tavorn
