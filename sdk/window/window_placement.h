#pragma once
// Where a new login window goes: the host's rectangle (centred on the screen
// when it has no position), or the work area less margins.
#include <windows.h>

#include <cstdint>

#include "sdk/common/model/window_rect.h"
#include "sdk/common/model/work_area.h"

namespace tavorn {

// The rectangle centred on a screen of that size when x or y is negative;
// otherwise unchanged. Sizes in 96-DPI units.
WindowRect CenteredIfUnplaced(WindowRect rectangle, std::int64_t screen_width, std::int64_t screen_height);
// The work area less the margins (none: all 0), as a rectangle.
WindowRect WorkAreaLessMargins(const WorkArea& area, const WorkArea* margins);
// Each negative margin raised to 0.
WorkArea WithoutNegativeMargins(WorkArea margins);

// The same on a live window, at its DPI.
void centerIfUnplaced(HWND window, WindowRect& rectangle);
void fillWorkArea(HWND window, const WorkArea* margins);

}  // namespace tavorn
