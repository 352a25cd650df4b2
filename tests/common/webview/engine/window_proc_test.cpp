#include <gtest/gtest.h>

#include "tests/common/webview/engine/engine_harness.h"

namespace tavorn::testing {
namespace {

using webview::detail::win32_edge_engine;

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

TEST(MainWindow, MinMaxInfoTakesOnlyPairsWithBothComponentsSet) {
    struct Case {
        POINT min_size;
        POINT max_size;
        bool min_applied;
        bool max_applied;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, false, false},
        {{200, 100}, {800, 600}, true, true},
        {{200, 0}, {800, 0}, false, false},  // one component 0: left alone
        {{0, 100}, {-5, 600}, false, false},
    };
    ASSERT_TRUE(Hooks());
    EXPECT_TRUE(RunOnOwnThread([&] {
        win32_edge_engine engine(false, nullptr, nullptr);
        ASSERT_NE(engine.window(), nullptr);
        for (const Case& c : cases) {
            engine.min_size = c.min_size;
            engine.max_size = c.max_size;
            MINMAXINFO info{};
            info.ptMaxSize = {11, 12};
            info.ptMaxTrackSize = {13, 14};
            info.ptMinTrackSize = {15, 16};
            EXPECT_EQ(SendMessageW(engine.window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
            if (c.max_applied) {
                EXPECT_EQ(info.ptMaxSize.x, c.max_size.x);
                EXPECT_EQ(info.ptMaxTrackSize.y, c.max_size.y);
            } else {
                EXPECT_EQ(info.ptMaxSize.x, 11);
                EXPECT_EQ(info.ptMaxTrackSize.y, 14);
            }
            if (c.min_applied) {
                EXPECT_EQ(info.ptMinTrackSize.x, c.min_size.x);
            } else {
                EXPECT_EQ(info.ptMinTrackSize.x, 15);
            }
        }
    }));
}

TEST(MainWindow, DpiChangeScalesTheClientArea) {
    ASSERT_TRUE(Hooks());
    EXPECT_TRUE(RunOnOwnThread([&] {
        win32_edge_engine engine(false, nullptr, nullptr);
        HWND window = engine.window();
        ASSERT_NE(window, nullptr);
        SetWindowLongW(window, GWL_STYLE, WS_OVERLAPPEDWINDOW);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        RECT outer{0, 0, 400, 300};
        AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_EQ(ClientSize(window).cx, 400);
        engine.dpi = 96;

        SIZE scaled{};
        EXPECT_EQ(SendMessageW(window, WM_GETDPISCALEDSIZE, 144, reinterpret_cast<LPARAM>(&scaled)), TRUE);
        EXPECT_EQ(scaled.cx, 600);
        EXPECT_EQ(scaled.cy, 450);
        EXPECT_EQ(engine.dpi, 96);

        RECT suggested{0, 0, 1, 1};  // not used
        EXPECT_EQ(SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
        EXPECT_EQ(engine.dpi, 144);
        // The frame is sized for 144 DPI; where the system scales it with the DPI
        // the client comes out as 600 x 450, elsewhere at least as large.
        EXPECT_GE(ClientSize(window).cx, 600);

        // A widget follows its parent's client area.
        SendMessageW(window, WM_SIZE, 0, 0);
        RECT widget{};
        GetWindowRect(engine.widget(), &widget);
        EXPECT_EQ(widget.right - widget.left, ClientSize(window).cx);
        EXPECT_EQ(SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")), 0);
        EXPECT_EQ(SendMessageW(window, WM_SETTINGCHANGE, 0, 0), 0);
    }));
}

}  // namespace
}  // namespace tavorn::testing
