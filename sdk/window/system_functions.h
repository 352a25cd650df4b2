#pragma once
// The user32 functions of the window helpers, looked up by name on first use
// (none is bound when the library loads); the library is loaded once and never
// released.
#include <windows.h>

#include "sdk/common/model/module_function.h"

namespace tavorn {

struct SystemFunctions {
    SystemFunctions();
    SystemFunctions(const SystemFunctions&) = delete;
    SystemFunctions& operator=(const SystemFunctions&) = delete;

    SystemLibrary user32;
    // Each one's name also labels its logged calls.
    SystemFunction<decltype(&GetDpiForWindow)> GetDpiForWindow;
    SystemFunction<decltype(&GetWindowLongPtrW)> GetWindowLongPtr;
    SystemFunction<decltype(&SetWindowLongPtrW)> SetWindowLongPtr;
    SystemFunction<decltype(&SetWindowTextW)> SetWindowText;
    SystemFunction<decltype(&SetWindowPos)> SetWindowPos;
    SystemFunction<decltype(&SystemParametersInfoW)> SystemParametersInfo;
    SystemFunction<decltype(&SetParent)> SetParent;
    SystemFunction<decltype(&GetSystemMetrics)> GetSystemMetrics;
    SystemFunction<decltype(&DefWindowProcW)> DefWindowProc;
    SystemFunction<decltype(&CallWindowProcW)> CallWindowProc;
};

// The process's table; the start-up thread prepares it (which loads nothing).
SystemFunctions& Win32();
void InitSystemFunctions();

}  // namespace tavorn
