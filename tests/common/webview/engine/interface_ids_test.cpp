// Identifiers the runtime answers by: a wrong one makes QueryInterface fail on
// the real runtime while the stand-in, built from the same declarations, agrees.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sdk/common/webview/webview2_api.h"

namespace webview::detail {
namespace {

std::string Text(const IID& id) {
    char text[40];
    std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

TEST(InterfaceIds, NavigationCompletedArguments) {
    EXPECT_EQ(Text(IID_ICoreWebView2NavigationCompletedEventArgs), "30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
}

}  // namespace
}  // namespace webview::detail
