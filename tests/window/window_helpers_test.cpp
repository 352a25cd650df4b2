// The window helpers on real windows of the test's thread: styles, parent and
// owner, placement in 96-DPI units, the close filters, and the warning line of a
// failed call.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "sdk/common/errors/failure.h"
#include "sdk/window/window_helpers.h"
#include "sdk/window/window_placement.h"
#include "tests/support/log_capture.h"
#include "tests/window/window_test_support.h"

namespace tavorn {
namespace {

using testing::RecordingWindow;

RECT Bounds(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

TEST(Scaling, TruncatesTowardZeroBothWays) {
    struct Case {
        std::int64_t value;
        std::uint32_t dpi;
        std::int64_t to_pixels;
        std::int64_t to_dips;
    } cases[] = {
        {800, 96, 800, 800},
        {333, 120, 416, 266},  // 416.25 and 266.4
        {-7, 120, -8, -5},     // -8.75 and -5.6: toward zero, not down
        {1920, 120, 2400, 1536},
        {1400, 144, 2100, 933},  // 933.33
        {2560, 144, 3840, 1706},
        {1, 144, 1, 0},
        {0, 144, 0, 0},
        {250, 0, 250, 250},  // a window that is gone reports 0: nothing is scaled
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DipsToPixels(c.value, c.dpi), c.to_pixels) << c.value << " at " << c.dpi;
        EXPECT_EQ(PixelsToDips(c.value, c.dpi), c.to_dips) << c.value << " at " << c.dpi;
    }
}

TEST(Scaling, PlacementAndWorkAreaAtTheirDpi) {
    EXPECT_EQ(PlacementAt({100, 50, 800, 600}, 144), (PixelPlacement{150, 75, 1200, 900}));
    EXPECT_EQ(PlacementAt({-7, 0, 333, 10}, 120), (PixelPlacement{-8, 0, 416, 12}));
    EXPECT_EQ(PlacementAt({100, 50, 800, 600}, 96), (PixelPlacement{100, 50, 800, 600}));
    EXPECT_EQ(WorkAreaAt(RECT{0, 0, 2560, 1400}, 144), (WorkArea{0, 0, 1706, 933}));
    EXPECT_EQ(WorkAreaAt(RECT{10, 20, 1280, 984}, 96), (WorkArea{10, 20, 1280, 984}));
}

// The session's windows are at 96 DPI, where every size equals its pixels.
TEST(Measures, AtNinetySixDpiEqualTheirPixels) {
    RecordingWindow w;
    ASSERT_EQ(windowDpi(w.hwnd()), 96u);
    EXPECT_EQ(screenWidthDips(96), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screenHeightDips(96), GetSystemMetrics(SM_CYSCREEN));
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(workAreaDips(w.hwnd()), (WorkArea{area.left, area.top, area.right, area.bottom}));
}

TEST(Placement, MovesAndSizesTheWindowAndNoRectangleMeansZeros) {
    // A popup, as the borderless login window is: a captioned window has a
    // minimum size that 0 x 0 would not show.
    RecordingWindow w(WS_POPUP);
    const WindowRect r{30, 40, 320, 240};
    placeWindowDips(w.hwnd(), &r);
    const RECT b = Bounds(w.hwnd());
    EXPECT_EQ(b.left, 30);
    EXPECT_EQ(b.top, 40);
    EXPECT_EQ(b.right - b.left, 320);
    EXPECT_EQ(b.bottom - b.top, 240);

    placeWindowDips(w.hwnd(), nullptr);
    const RECT zero = Bounds(w.hwnd());
    EXPECT_EQ(zero.left, 0);
    EXPECT_EQ(zero.top, 0);
    EXPECT_EQ(zero.right - zero.left, 0);
    EXPECT_EQ(zero.bottom - zero.top, 0);
}

TEST(Placement, UnplacedRectanglesAreCentredAndMarginsComeOffTheWorkArea) {
    struct Case {
        const char* name;
        WindowRect given;
        WindowRect expected;
    } cases[] = {
        {"placed", {5, 6, 400, 300}, {5, 6, 400, 300}},
        {"x negative, y not", {-1, 6, 400, 300}, {440, 362, 400, 300}},
        {"y negative", {5, -1, 401, 301}, {439, 361, 401, 301}},  // 879/2 and 723/2 truncated
        {"larger than the screen", {-1, -1, 1300, 1100}, {-10, -38, 1300, 1100}},
    };
    for (const Case& c : cases) EXPECT_EQ(CenteredIfUnplaced(c.given, 1280, 1024), c.expected) << c.name;

    const WorkArea area{0, 0, 1280, 984};
    EXPECT_EQ(WorkAreaLessMargins(area, nullptr), (WindowRect{0, 0, 1280, 984}));
    const WorkArea margins{10, 20, 30, 40};
    EXPECT_EQ(WorkAreaLessMargins(area, &margins), (WindowRect{10, 20, 1240, 924}));
    EXPECT_EQ(WithoutNegativeMargins({-5, 3, -1, 0}), (WorkArea{0, 3, 0, 0}));

    RecordingWindow w;
    WindowRect unplaced{-1, 0, 200, 100};
    centerIfUnplaced(w.hwnd(), unplaced);
    EXPECT_EQ(unplaced, (WindowRect{(GetSystemMetrics(SM_CXSCREEN) - 200) / 2,
                                    (GetSystemMetrics(SM_CYSCREEN) - 100) / 2, 200, 100}));
}

TEST(Styles, BorderlessPopupClearsTheFrameAndKeepsTheRest) {
    RecordingWindow w(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    SetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    const LONG_PTR ex_before = GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE);
    makeBorderlessPopup(w.hwnd());
    const LONG_PTR style = GetWindowLongPtrW(w.hwnd(), GWL_STYLE);
    EXPECT_EQ(style & 0xCF0000, 0);
    EXPECT_NE(style & WS_POPUP, 0);
    EXPECT_NE(style & WS_CLIPCHILDREN, 0);
    // The system keeps the edge bit in step with the frame itself.
    EXPECT_EQ(GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, ex_before & ~WS_EX_WINDOWEDGE);
    wchar_t title[32] = {};
    GetWindowTextW(w.hwnd(), title, 32);
    EXPECT_STREQ(title, L"recording");
}

TEST(Styles, FixedCaptionFrameAddsCaptionBitsDialogFrameAndClearsTheTitle) {
    RecordingWindow w;
    makeFixedCaptionFrame(w.hwnd(), nullptr);
    const LONG_PTR style = GetWindowLongPtrW(w.hwnd(), GWL_STYLE);
    EXPECT_EQ(style & 0xCB0000, 0xCB0000);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "no sizing border";
    EXPECT_NE(GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    EXPECT_EQ(GetWindowTextLengthW(w.hwnd()), 0);
}

// The hook runs once per close command, inside the window procedure and before
// WM_CLOSE reaches the window's own procedure; the window then closes as usual.
TEST(CloseFilters, FramedCloseCallsTheHookOnceBeforeTheWindowCloses) {
    for (const bool with_hook : {true, false}) {
        SCOPED_TRACE(with_hook ? "hook" : "no hook");
        RecordingWindow w;
        HWND hwnd = w.hwnd();
        int calls = 0;
        std::function<void()> hook;
        if (with_hook)
            hook = [&] {
                ++calls;
                testing::Record(hwnd, "hook");
            };
        makeFixedCaptionFrame(hwnd, hook);
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(IsWindow(hwnd));
        const std::vector<std::string> expected =
            with_hook ? std::vector<std::string>{"hook", "syscommand:F060", "close", "destroy"}
                      : std::vector<std::string>{"syscommand:F060", "close", "destroy"};
        EXPECT_EQ(w.seen(), expected);
        EXPECT_EQ(calls, with_hook ? 1 : 0);
    }
}

TEST(CloseFilters, OtherSystemCommandsPassUnchangedWithoutTheHook) {
    RecordingWindow w;
    int calls = 0;
    makeFixedCaptionFrame(w.hwnd(), [&] { ++calls; });
    for (WPARAM command : {WPARAM{SC_MINIMIZE}, WPARAM{SC_MAXIMIZE}, WPARAM{SC_MOVE}, WPARAM{SC_CLOSE + 1}})
        SendMessageW(w.hwnd(), WM_SYSCOMMAND, command, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w.seen(), (std::vector<std::string>{"syscommand:F020", "syscommand:F030", "syscommand:F010",
                                                  "syscommand:F061"}));
    EXPECT_TRUE(IsWindow(w.hwnd()));
}

TEST(CloseFilters, CloseToDefaultBypassesTheWindowsOwnProcedure) {
    RecordingWindow w;
    HWND hwnd = w.hwnd();
    makeBorderlessPopup(hwnd);
    closeViaDefaultProc(hwnd);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(w.seen(), (std::vector<std::string>{"syscommand:F020", "close", "destroy"}));
}

TEST(CloseFilters, AFilterThatHandlesAMessageKeepsItFromTheWindow) {
    RecordingWindow w;
    subclassWindow(w.hwnd(), [](HWND, UINT message, WPARAM, LPARAM) { return message == WM_SYSCOMMAND; });
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    SendMessageW(w.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(w.seen(), (std::vector<std::string>{"close", "destroy"}));
}

// A second replacement on one window must not make the procedure its own
// previous one (every message would recurse); both filters are asked.
TEST(CloseFilters, ASecondSubclassAsksBothFiltersNewestFirst) {
    RecordingWindow w;
    HWND hwnd = w.hwnd();
    subclassWindow(hwnd, [hwnd](HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_SYSCOMMAND) testing::Record(hwnd, "older");
        return false;
    });
    subclassWindow(hwnd, [hwnd](HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_SYSCOMMAND) testing::Record(hwnd, "newer");
        return false;
    });
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(w.seen(), (std::vector<std::string>{"newer", "older", "syscommand:F020"}));
}

TEST(ParentAndOwner, AreSetOnTheWindow) {
    RecordingWindow parent;
    RecordingWindow owner;
    RecordingWindow child;
    RecordingWindow owned;
    setParentWindow(child.hwnd(), parent.hwnd());
    EXPECT_EQ(GetAncestor(child.hwnd(), GA_PARENT), parent.hwnd());
    setOwnerWindow(owned.hwnd(), owner.hwnd());
    EXPECT_EQ(GetWindow(owned.hwnd(), GW_OWNER), owner.hwnd());
    EXPECT_EQ(GetAncestor(owned.hwnd(), GA_PARENT), GetDesktopWindow()) << "owned, still top-level";
}

TEST(LoggedCall, AFailureWritesOneWarningLineAndASuccessNone) {
    testing::LogText();  // logging starts with the first read
    RecordingWindow w;
    HWND gone = w.hwnd();
    DestroyWindow(gone);

    const std::string system_text = Failure::FromWin32(ERROR_INVALID_WINDOW_HANDLE, "").Text();
    refreshFrame(gone);
    EXPECT_EQ(testing::LogCount("[user32] SetWindowPos - " + system_text), 1) << testing::LogText();

    RecordingWindow alive;
    refreshFrame(alive.hwnd());
    const WindowRect r{1, 2, 3, 4};
    placeWindowDips(alive.hwnd(), &r);
    EXPECT_EQ(testing::LogCount("[user32]"), 1) << testing::LogText();
}

}  // namespace
}  // namespace tavorn
