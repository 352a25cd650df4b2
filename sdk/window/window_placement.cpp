#include "sdk/window/window_placement.h"

#include <algorithm>

#include "sdk/window/window_helpers.h"

namespace tavorn {

WindowRect CenteredIfUnplaced(WindowRect r, std::int64_t screen_width, std::int64_t screen_height) {
    if (r.X >= 0 && r.Y >= 0) return r;
    // Integer division truncates toward zero, as the placement expects.
    r.X = static_cast<std::int32_t>((screen_width - r.Width) / 2);
    r.Y = static_cast<std::int32_t>((screen_height - r.Height) / 2);
    return r;
}

WindowRect WorkAreaLessMargins(const WorkArea& area, const WorkArea* margins) {
    const WorkArea m = margins ? *margins : WorkArea{};
    return {area.Left + m.Left, area.Top + m.Top, (area.Right - area.Left) - m.Left - m.Right,
            (area.Bottom - area.Top) - m.Top - m.Bottom};
}

WorkArea WithoutNegativeMargins(WorkArea m) {
    m.Left = std::max(m.Left, 0);
    m.Top = std::max(m.Top, 0);
    m.Right = std::max(m.Right, 0);
    m.Bottom = std::max(m.Bottom, 0);
    return m;
}

void centerIfUnplaced(HWND window, WindowRect& rectangle) {
    if (rectangle.X >= 0 && rectangle.Y >= 0) return;
    const std::uint32_t dpi = windowDpi(window);
    rectangle = CenteredIfUnplaced(rectangle, screenWidthDips(dpi), screenHeightDips(dpi));
}

void fillWorkArea(HWND window, const WorkArea* margins) {
    const WindowRect rectangle = WorkAreaLessMargins(workAreaDips(window), margins);
    placeWindowDips(window, &rectangle);
}

}  // namespace tavorn
