// Ends this test program right after gtest has reported, without the process's
// normal exit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class EndAfterReport : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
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
