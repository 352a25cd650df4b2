#pragma once
// The user32 functions of the window helpers, looked up by name on first use
// (none is bound when the library loads); the library is loaded once and never
// released. The locale queries keep their own kernel32 look-ups.
#include <windows.h>

#include <mutex>

#include "sdk/common/model/module_function.h"

namespace tavorn {

struct SystemLibrary {
    explicit SystemLibrary(const wchar_t* library_name) : name(library_name) {}

    const wchar_t* name;
    std::once_flag loaded;
    HMODULE module = nullptr;

    HMODULE Module();
};

// One function of a library; its own once-guard makes concurrent first calls
// look it up once, and later calls take no lock.
template <class Fn>
struct SystemFunction {
    SystemFunction(SystemLibrary& from, const char* function_name) : library(from), name(function_name) {}

    SystemLibrary& library;
    const char* name;  // also the label of its logged calls
    std::once_flag found;
    Fn address = nullptr;

    Fn Get() {
        std::call_once(found, [this] {
            address = ModuleFunction<Fn>(library.Module(), name);
        });
        return address;
    }
};

struct SystemFunctions {
    SystemFunctions();
    SystemFunctions(const SystemFunctions&) = delete;
    SystemFunctions& operator=(const SystemFunctions&) = delete;

    SystemLibrary user32;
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
