#pragma once
// Links a page opens in a new window, handed to the user's default browser.
#include <string>
#include <string_view>

namespace tavorn {

// Hands an http or https address, whole and as one argument, to the shell's
// open operation and returns without waiting for the browser. Any other
// address is refused: it comes from a page, and other schemes can start
// programs. Refusals and failures are logged, never reported.
void OpenInBrowser(const std::string& address);

// True for an address whose scheme is http or https, in any case: the only
// addresses a page may have the library open.
bool IsWebAddress(std::string_view address);

}  // namespace tavorn

#include <windows.h>

namespace tavorn::browser_detail {

// The shell's open operation; tests put a recorder in its place to see what the
// shell would be given. Returns the one it replaced.
using ShellOpenFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                                       INT show);
// Null puts the shell back.
ShellOpenFn SetShellOpenForTests(ShellOpenFn open);

}  // namespace tavorn::browser_detail
