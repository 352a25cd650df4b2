#include <gtest/gtest.h>

#include "sdk/common/model/window_options.h"

namespace tavorn {
namespace {

// Callers rely on a default-made record meaning the plainest window.
TEST(WindowOptions, ZeroValueIsABorderlessChildlessWindow) {
    WindowOptions o;
    EXPECT_EQ(o.ParentWindow, nullptr);
    EXPECT_EQ(o.OwnerWindow, nullptr);
    EXPECT_FALSE(o.BackgroundColor.has_value());
    EXPECT_FALSE(o.Framed);
    EXPECT_FALSE(static_cast<bool>(o.OnClosed));
    EXPECT_FALSE(o.CloseToDefault);
    EXPECT_FALSE(o.OpenNewWindowsInBrowser);
}

}  // namespace
}  // namespace tavorn
