// set_size on the engine's real main window, and its DPI arithmetic at DPIs the
// test machine's display does not have.
#include <gtest/gtest.h>

#include "sdk/common/webview/scaled_client_size.h"
#include "sdk/common/webview/window_dpi.h"
#include "tests/common/webview/ops/c_engine_thread.h"

namespace tavorn::testing {
namespace {

constexpr LONG kResizable = WS_THICKFRAME | WS_MAXIMIZEBOX;

struct WindowState {
    LONG style = 0;
    RECT window{};
    RECT client{};
    MINMAXINFO limits{};
    int dpi = 0;
};

WindowState Read(HWND hwnd) {
    WindowState s;
    s.style = GetWindowLongW(hwnd, GWL_STYLE);
    GetWindowRect(hwnd, &s.window);
    GetClientRect(hwnd, &s.client);
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&s.limits));
    s.dpi = webview::detail::get_window_dpi(hwnd);
    return s;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

TEST(SetSize, NoHintGivesTheClientAreaAtTheWindowsDpi) {
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    WindowState s;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        webview_set_size(w, 800, 600, 0);
        s = Read(static_cast<HWND>(webview_get_window(w)));
    }));
    EXPECT_EQ(s.style & kResizable, kResizable);
    EXPECT_EQ(Width(s.client), 800 * s.dpi / 96);
    EXPECT_EQ(Height(s.client), 600 * s.dpi / 96);
}

TEST(SetSize, HintsSwitchTheSizingFrameAndStoreTheLimits) {
    EngineThread t;
    ASSERT_NE(t.engine(), nullptr);
    WindowState initial, after_max, after_min, after_fixed, after_none;
    ASSERT_TRUE(t.Run([&](webview_t w) {
        HWND hwnd = static_cast<HWND>(webview_get_window(w));
        webview_set_size(w, 640, 480, 0);
        initial = Read(hwnd);
        webview_set_size(w, 1000, 900, 2);
        after_max = Read(hwnd);
        webview_set_size(w, 300, 200, 1);
        after_min = Read(hwnd);
        webview_set_size(w, 500, 400, 3);
        after_fixed = Read(hwnd);
        webview_set_size(w, 500, 400, 7);  // unknown hints size like hint 0
        after_none = Read(hwnd);
    }));

    // Maximum: no size change, the frame stays resizable, the limit is stored as given.
    EXPECT_EQ(Width(after_max.window), Width(initial.window));
    EXPECT_EQ(Height(after_max.window), Height(initial.window));
    EXPECT_EQ(after_max.style & kResizable, kResizable);
    EXPECT_EQ(after_max.limits.ptMaxTrackSize.x, 1000);
    EXPECT_EQ(after_max.limits.ptMaxTrackSize.y, 900);
    EXPECT_EQ(after_max.limits.ptMaxSize.x, 1000);

    // Minimum: the same, into the minimum track size.
    EXPECT_EQ(Width(after_min.window), Width(initial.window));
    EXPECT_EQ(after_min.style & kResizable, kResizable);
    EXPECT_EQ(after_min.limits.ptMinTrackSize.x, 300);
    EXPECT_EQ(after_min.limits.ptMinTrackSize.y, 200);

    // Fixed: both bits off, and the client area takes the size.
    EXPECT_EQ(after_fixed.style & kResizable, 0);
    EXPECT_EQ(Width(after_fixed.client), 500 * after_fixed.dpi / 96);
    EXPECT_EQ(Height(after_fixed.client), 400 * after_fixed.dpi / 96);

    // Any other hint turns them back on.
    EXPECT_EQ(after_none.style & kResizable, kResizable);
    EXPECT_EQ(Width(after_none.client), 500 * after_none.dpi / 96);
}

TEST(SetSize, ScaledClientSizeAtOtherDpis) {
    // A real window with the main window's resizable style; the expected outer
    // size is the system's own adjustment of the scaled client area.
    using adjust_fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    auto adjust = reinterpret_cast<adjust_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    ASSERT_NE(adjust, nullptr);
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    struct Case {
        int width, height, dpi, client_width, client_height;
    };
    const Case cases[] = {
        {800, 600, 96, 800, 600},
        {800, 600, 144, 1200, 900},
        {801, 601, 144, 1201, 901},  // truncated toward zero
        {100, 50, 120, 125, 62},
        {800, 600, 192, 1600, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.dpi);
        RECT expected{0, 0, c.client_width, c.client_height};
        ASSERT_TRUE(adjust(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0, c.dpi));
        auto size = webview::detail::window_size_for_scaled_client(hwnd, c.width, c.height, c.dpi);
        EXPECT_EQ(size.width, Width(expected));
        EXPECT_EQ(size.height, Height(expected));
    }
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace tavorn::testing
