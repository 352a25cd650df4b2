#include "sdk/window/system_functions.h"

#include "sdk/window/window_texts.h"

namespace tavorn {

SystemFunctions::SystemFunctions()
    : user32{window_texts::kUser32},
      GetDpiForWindow{user32, window_texts::kGetDpiForWindow},
      GetWindowLongPtr{user32, window_texts::kGetWindowLongPtr},
      SetWindowLongPtr{user32, window_texts::kSetWindowLongPtr},
      SetWindowText{user32, window_texts::kSetWindowText},
      SetWindowPos{user32, window_texts::kSetWindowPos},
      SystemParametersInfo{user32, window_texts::kSystemParametersInfo},
      SetParent{user32, window_texts::kSetParent},
      GetSystemMetrics{user32, window_texts::kGetSystemMetrics},
      DefWindowProc{user32, window_texts::kDefWindowProc},
      CallWindowProc{user32, window_texts::kCallWindowProc} {}

// Never destroyed: window threads may still call through it while the process ends.
SystemFunctions& Win32() {
    static SystemFunctions* table = new SystemFunctions;
    return *table;
}

void InitSystemFunctions() { (void)Win32(); }

}  // namespace tavorn
