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
            const POINT max = c.max_applied ? c.max_size : POINT{11, 12};
            const POINT max_track = c.max_applied ? c.max_size : POINT{13, 14};
            const POINT min_track = c.min_applied ? c.min_size : POINT{15, 16};
            EXPECT_EQ(info.ptMaxSize.x, max.x);
            EXPECT_EQ(info.ptMaxSize.y, max.y);
            EXPECT_EQ(info.ptMaxTrackSize.x, max_track.x);
            EXPECT_EQ(info.ptMaxTrackSize.y, max_track.y);
            EXPECT_EQ(info.ptMinTrackSize.x, min_track.x);
            EXPECT_EQ(info.ptMinTrackSize.y, min_track.y);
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
        // The window is sized for a 600 x 450 client area with the frame at 144 DPI.
        RECT expected{0, 0, 600, 450};
        ASSERT_TRUE(AdjustWindowRectExForDpi(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0, 144));
        RECT outer_now{};
        GetWindowRect(window, &outer_now);
        EXPECT_EQ(outer_now.right - outer_now.left, expected.right - expected.left);
        EXPECT_EQ(outer_now.bottom - outer_now.top, expected.bottom - expected.top);

        // A widget follows its parent's client area.
        SendMessageW(window, WM_SIZE, 0, 0);
        RECT widget{};
        GetWindowRect(engine.widget(), &widget);
        EXPECT_EQ(widget.right - widget.left, ClientSize(window).cx);
        EXPECT_EQ(widget.bottom - widget.top, ClientSize(window).cy);
        EXPECT_EQ(SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")), 0);
        EXPECT_EQ(SendMessageW(window, WM_SETTINGCHANGE, 0, 0), 0);
    }));
}

}  // namespace
}  // namespace tavorn::testing
