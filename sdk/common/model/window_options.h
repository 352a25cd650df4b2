#pragma once
// How a login window is created and styled.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tavorn {

// Red, green, blue, alpha.
using Rgba = std::array<std::uint8_t, 4>;

struct WindowOptions {
    // Native window handles (HWND values); null means none.
    void* ParentWindow = nullptr;  // the login window becomes its child
    void* OwnerWindow = nullptr;   // owner when there is no parent
    // The web view's default background colour, when set.
    std::optional<Rgba> BackgroundColor;
    // A caption frame whose system close command calls OnClosed first; otherwise a
    // borderless popup.
    bool Framed = false;
    std::function<void()> OnClosed;
    // Borderless windows only: the close command goes straight to default handling.
    bool CloseToDefault = false;
    // New-window requests open in the user's browser instead of the same web view.
    bool OpenNewWindowsInBrowser = false;
};

}  // namespace tavorn
