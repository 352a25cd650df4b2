#pragma once
// Links a page opens in a new window, handed to the user's default browser.
#include <string>

namespace tavorn {

// Hands an http or https address, whole and as one argument, to the shell's
// open operation and returns without waiting for the browser. Any other
// address is refused: it comes from a page, and other schemes can start
// programs. Refusals and failures are logged, never reported.
void OpenInBrowser(const std::string& address);

}  // namespace tavorn
