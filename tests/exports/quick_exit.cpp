// A process that ran end-to-end logins ends right after gtest has reported. Under a
// loaded Wine session such a process now and then never finished its normal exit
// (after main had returned and the program's own exit handlers had run), which the
// suite would see as a time-out; the results are final by then.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/exports/e2e_fixture.h"

namespace {

class EndAfterReport : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        if (!tavorn::testing::g_e2e_ran) return;
        std::fflush(stdout);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), unit.Passed() ? 0 : 1);
    }
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndAfterReport);
    return true;
}();

}  // namespace
