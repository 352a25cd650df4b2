// A host that loads the DLL, calls one export and frees it, twenty times, waiting
// each time for the module to be gone; then loads it once more, calls again and
// exits. Whatever ran before it, an unload ends and leaves the host able to load the
// library again and to exit.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

constexpr const char* kSecret = "unload-secret";
// The host ends a step that hangs by itself; this is the backstop for a hang the host
// cannot see (its own exit), kept under the suite's limit per test.
constexpr unsigned long kHostLimitMs = 150000;

struct UnloadCase {
    const char* export_name;
};

void PrintTo(const UnloadCase& c, std::ostream* os) { *os << c.export_name; }

class UnloadCycles : public ::testing::TestWithParam<UnloadCase> {};

TEST_P(UnloadCycles, EveryUnloadEndsAndTheHostLoadsAgainAndExits) {
    TempDir folder;
    ScopedEnv local("LOCALAPPDATA", folder.path());
    StandIn service = StandIn::Spawn(nlohmann::json{{"secret", kSecret}, {"login_redirect", true}});
    // Wine starts its desktop process for the first window: started by the host, it
    // would inherit the host's output pipes and hold them open after the host ended.
    ASSERT_NE(GetDesktopWindow(), nullptr);

    const ChildResult r = RunChild(
        "unload_host.exe", {"--base", service.Base(), "--secret", kSecret, "--export", GetParam().export_name},
        kHostLimitMs);

    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.out, "ok\n");
}

INSTANTIATE_TEST_SUITE_P(EachExport, UnloadCycles,
                         ::testing::Values(UnloadCase{"Login"}, UnloadCase{"InitSDK"}, UnloadCase{"SetSDKConfigs"},
                                           UnloadCase{"Logout"}, UnloadCase{"RestoreLogin"},
                                           UnloadCase{"GetLastLoginRecord"}, UnloadCase{"GetUserInfo"},
                                           UnloadCase{"ExchangeTVXToken"}),
                         [](const ::testing::TestParamInfo<UnloadCase>& info) {
                             return std::string(info.param.export_name);
                         });

}  // namespace
}  // namespace tavorn::testing
