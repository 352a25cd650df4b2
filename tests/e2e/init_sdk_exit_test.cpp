// An invalid configuration ends the host's process: run a real host on the real DLL
// and look at how it ended and what it wrote to standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "sdk/common/config/config_texts.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using tavorn::testing::RunChild;
using tavorn::testing::ScopedEnv;
using tavorn::testing::TempDir;
namespace texts = tavorn::config_texts;

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    std::string_view message;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

const ExitCase kExitCases[] = {
    {"null record", {"--null-record"}, texts::kNullRecord},
    {"null app_id", {"--null-app-id"}, texts::kEmptyAppId},
    {"empty app_id", {"--app-id", ""}, texts::kEmptyAppId},
    {"empty secret", {"--secret", ""}, texts::kEmptyAppSecret},
    {"null secret", {"--null-secret"}, texts::kEmptyAppSecret},
    {"empty folder", {"--folder", ""}, texts::kEmptyDataFolderName},
    {"bad device host", {"--device-host", "https://device.example.test/path"}, texts::kBadDeviceApiHost},
    {"bad account host", {"--account-host", "user@account.example.test"}, texts::kBadAccountApiHost},
    {"port 0", {"--device-host", "device.example.test:0"}, texts::kBadDeviceApiHost},
    {"port 65536", {"--account-host", "https://account.example.test:65536"}, texts::kBadAccountApiHost},
    {"port 99999", {"--device-host", "127.0.0.1:99999"}, texts::kBadDeviceApiHost},
    {"app_id climbing out", {"--app-id", "..\\..\\x"}, texts::kBadAppId},
    {"app_id a device", {"--app-id", "NUL"}, texts::kBadAppId},
    {"folder climbing out", {"--folder", ".."}, texts::kBadDataFolderName},
    {"folder with a drive", {"--folder", "C:x"}, texts::kBadDataFolderName},
    {"folder with a pipe", {"--folder", "Game|Studio"}, texts::kBadDataFolderName},
    {"folder with a wildcard", {"--folder", "Game*"}, texts::kBadDataFolderName},
    {"folder ending in a space", {"--folder", "Game "}, texts::kBadDataFolderName},
    {"app_id with a question mark", {"--app-id", "1001?"}, texts::kBadAppId},
    {"app_id naming another host", {"--app-id", "evil.example#"}, texts::kAppIdNotHostLabel},
    {"app_id with an underscore", {"--app-id", "10_01"}, texts::kAppIdNotHostLabel},
    // Only the first failing check is reported.
    {"empty folder and app_id", {"--folder", "", "--app-id", ""}, texts::kEmptyAppId},
    {"empty secret and bad hosts", {"--secret", "", "--device-host", "a b", "--account-host", "a b"},
     texts::kEmptyAppSecret},
    {"both hosts bad", {"--device-host", "a b", "--account-host", "a b"}, texts::kBadDeviceApiHost},
    {"by SetSDKConfigs", {"--set-configs", "--account-host", "x/y"}, texts::kBadAccountApiHost},
    {"while other threads run", {"--busy-threads", "4", "--app-id", ""}, texts::kEmptyAppId},
};

class InvalidConfigEndsTheProcess : public ::testing::TestWithParam<ExitCase> {};

TEST_P(InvalidConfigEndsTheProcess, WithStatusOneAndOneDatedLine) {
    TempDir base;
    ScopedEnv env("LOCALAPPDATA", base.path());
    const ExitCase& c = GetParam();
    auto r = RunChild("sdk_host.exe", c.args);
    EXPECT_EQ(r.exit_code, 1u) << r.err;
    EXPECT_EQ(r.out.find("ok"), std::string::npos) << "the host went on after the SDK call";
    const std::regex line("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} (.*)\r?\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.err, m, line)) << r.err;
    EXPECT_EQ(m[1].str(), std::string(c.message));
    // Nothing was set up: no log folder appeared.
    EXPECT_FALSE(tavorn::testing::FileExists(base.Join("SdkHost"))) << "logging was set up";
}

INSTANTIATE_TEST_SUITE_P(Checks, InvalidConfigEndsTheProcess, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// InitSDK sets logging up under the user's folder; SetSDKConfigs leaves it off.
TEST(ValidConfig, HostCarriesOn) {
    struct Case {
        std::vector<std::string> args;
        bool logs;
    } cases[] = {
        {{}, true},
        {{"--device-host", "127.0.0.1:8080", "--account-host", "https://account.example.test", "--env", "-1"}, true},
        {{"--set-configs", "--device-host", "", "--interval", "-1", "--debug"}, false},
    };
    for (const auto& c : cases) {
        TempDir base("-ñ");
        ScopedEnv env("LOCALAPPDATA", base.path());
        auto r = RunChild("sdk_host.exe", c.args);
        EXPECT_EQ(r.exit_code, 0u) << r.err;
        EXPECT_EQ(r.out.substr(0, 2), "ok") << r.err;
        EXPECT_EQ(r.err, "");
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(tavorn::testing::W(base.Join("SdkHost\\1001\\Logs\\*.log")).c_str(), &found);
        EXPECT_EQ(find != INVALID_HANDLE_VALUE, c.logs) << (c.args.empty() ? "" : c.args[0]);
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
    }
}

}  // namespace
