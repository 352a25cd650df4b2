// A host that returns from main the moment its last store result has arrived must
// exit cleanly every time: the workers that reported are not torn down under it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

TEST(StoreExit, HostThatReturnsRightAfterItsResultsExitsCleanlyEveryTime) {
    TempDir base;
    ScopedEnv local("LOCALAPPDATA", base.path());
    constexpr int kRuns = 320, kAtOnce = 4;
    std::atomic<int> next{0}, clean{0};
    std::mutex mu;
    std::vector<std::string> unclean;
    std::vector<std::thread> runners;
    for (int r = 0; r < kAtOnce; ++r)
        runners.emplace_back([&] {
            while (next++ < kRuns) {
                auto child = RunChild("store_exit_host.exe", {});
                if (child.exit_code == 0 && child.out.rfind("ok value 2", 0) == 0) {
                    ++clean;
                    continue;
                }
                std::lock_guard<std::mutex> hold(mu);
                unclean.push_back("exit " + std::to_string(child.exit_code) + ", printed \"" + child.out + "\" " +
                                  child.err);
            }
        });
    for (auto& t : runners) t.join();
    EXPECT_EQ(clean.load(), kRuns);
    for (const auto& u : unclean) ADD_FAILURE() << u;
}

}  // namespace
}  // namespace tavorn::testing
