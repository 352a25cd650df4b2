// Each test runs in a process of its own, so each may set logging up afresh.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <thread>
#include <vector>

#include "sdk/common/config/data_dir.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"
#include "tests/common/log/log_test_util.h"
#include "tests/support/temp_dir.h"

namespace tavorn::log {
namespace {

using testing::TempDir;

using testing_util::JsonLines;
using testing_util::Lines;

void Publish(bool debug) {
    auto config = std::make_shared<SdkConfig>();
    config->Debug = debug;
    config->DataFolderName = "QJ";
    config->AppId = "7";
    config->AppSecret = "s";
    PublishConfig(config);
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(testing::W(folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(testing::U8(data.cFileName));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// The one dated file in the log folder.
std::string TheLogFile() {
    auto folder = DataDir("Logs");
    EXPECT_TRUE(folder.ok());
    if (!folder.ok()) return {};
    const auto names = FileNames(*folder);
    EXPECT_EQ(names.size(), 1u);
    if (names.size() != 1) return {};
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{4}-\d\d-\d\d\.log)"))) << names[0];
    return *folder + "\\" + names[0];
}

TEST(InitLoggingTest, LoggingBeforeInitDoesNothing) {
    TempDir home;
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    Publish(false);
    EXPECT_FALSE(Enabled());
    D(kNetwork, "a");
    I(kNetwork, "b");
    W(kNetwork, "c");
    E(kNetwork, "d");
    EXPECT_FALSE(testing::FileExists(home.Join("QJ")));
}

TEST(InitLoggingTest, ProductionFileUnderNonAsciiUserFolder) {
    TempDir home("-\xE7\x94\xA8\xE6\x88\xB7 J\xC3\xBCrgen");
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    Publish(false);
    InitLogging();
    ASSERT_TRUE(Enabled());
    D(kNetwork, "hidden");
    const unsigned line = __LINE__ + 1;
    I(kNetwork, "abc");
    E(kLogin, "bad \"thing\"\n\xFF");

    const std::string path = TheLogFile();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(home.path(), 0), 0u) << path;
    const auto lines = JsonLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["msg"], "[network] abc");
    EXPECT_EQ(lines[0]["caller"], "init_logging_test.cpp:" + std::to_string(line));
    EXPECT_EQ(lines[1]["level"], "error");
    EXPECT_EQ(lines[1]["msg"], "[Login] bad \"thing\"\n\xEF\xBF\xBD");
    EXPECT_TRUE(lines[1].contains("stacktrace"));
}

TEST(InitLoggingTest, DebugConfigurationSelectsTheDevelopmentPreset) {
    TempDir home;
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    Publish(true);
    InitLogging();
    D(kWebView, "shown");
    const auto lines = Lines(TheLogFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\tDEBUG\tinit_logging_test.cpp:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\t[WebView] shown"), std::string::npos) << lines[0];
}

TEST(InitLoggingTest, NoConfigurationMeansProduction) {
    TempDir home;
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    InitLogging();
    D(kNetwork, "hidden");
    I(kNetwork, "shown");
    auto folder = DataDir("Logs");
    ASSERT_TRUE(folder.ok());
    const auto names = FileNames(*folder);
    ASSERT_EQ(names.size(), 1u);
    const auto lines = JsonLines(*folder + "\\" + names[0]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["msg"], "[network] shown");
}

// Repeated and concurrent set-up leaves one logger: each line is written once.
TEST(InitLoggingTest, SetUpRunsOncePerProcess) {
    TempDir home;
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    Publish(false);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([] { InitLogging(); });
    for (auto& thread : threads) thread.join();
    Publish(true);  // a later InitSDK with another preset changes nothing
    InitLogging();
    D(kNetwork, "hidden");
    I(kNetwork, "once");
    const auto lines = JsonLines(TheLogFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["msg"], "[network] once");
}

TEST(InitLoggingTest, FailedSetUpIsSilentAndNotRetried) {
    TempDir home;
    // A file where the user folder should be: no data folder can be made under it.
    testing::WriteFile(home.Join("not-a-folder"), "x");
    {
        testing::ScopedEnv env("LOCALAPPDATA", home.Join("not-a-folder"));
        Publish(false);
        InitLogging();
        EXPECT_FALSE(Enabled());
        I(kNetwork, "nowhere");
    }
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    InitLogging();
    EXPECT_FALSE(Enabled());
    I(kNetwork, "still nowhere");
    EXPECT_FALSE(testing::FileExists(home.Join("QJ")));
}

TEST(InitLoggingTest, SetUpSweepsOldLogsButKeepsTodays) {
    TempDir home;
    testing::ScopedEnv env("LOCALAPPDATA", home.path());
    Publish(false);
    auto folder = DataDir("Logs");
    ASSERT_TRUE(folder.ok());
    const std::string old_log = *folder + "\\2000-01-01.log";
    testing::WriteFile(old_log, "old\n");
    InitLogging();
    I(kNetwork, "today");
    for (int i = 0; i < 500 && testing::FileExists(old_log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(testing::FileExists(old_log));
    EXPECT_EQ(JsonLines(TheLogFile()).size(), 1u);
}

}  // namespace
}  // namespace tavorn::log
