// The host header compiled as C keeps its helper macros to itself.
#include <gtest/gtest.h>

extern "C" int tavorn_header_leaves_check_macro(void);

TEST(HostHeader, LeavesNoCheckMacroBehindInAHostCompiledAsC) { EXPECT_EQ(tavorn_header_leaves_check_macro(), 0); }
