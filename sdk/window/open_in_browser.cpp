#include "sdk/window/open_in_browser.h"

#include <shellapi.h>

#include <atomic>

#include "sdk/common/log/log.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/window/window_texts.h"

namespace tavorn {
namespace {

// Null: the shell itself.
std::atomic<browser_detail::ShellOpenFn> g_shell_open{nullptr};

}  // namespace

namespace browser_detail {

ShellOpenFn SetShellOpenForTests(ShellOpenFn open) { return g_shell_open.exchange(open); }

}  // namespace browser_detail

bool IsWebAddress(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = address.substr(0, colon);
    return EqualsIgnoreAsciiCase(scheme, "http") || EqualsIgnoreAsciiCase(scheme, "https");
}

void OpenInBrowser(const std::string& address) {
    if (!IsWebAddress(address)) {
        log::E(log::kBrowser, window_texts::kNotWebAddress);
        return;
    }
    // The address is the document to open, never a command line: no parameters,
    // no interpreter, so nothing in it can become a switch or another argument.
    const std::wstring file = Widen(address);
    browser_detail::ShellOpenFn open = g_shell_open.load();
    if (open == nullptr) open = &ShellExecuteW;
    HINSTANCE result = open(nullptr, window_texts::kOpenVerb, file.c_str(), nullptr, nullptr,
                            SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) <= 32) log::E(log::kBrowser, window_texts::kOpenFailed);
}

}  // namespace tavorn
