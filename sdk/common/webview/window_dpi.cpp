#include "sdk/common/webview/window_dpi.h"

#include "sdk/common/model/module_function.h"
#include "sdk/common/webview/webview_texts.h"

#include <mutex>

namespace webview::detail {
namespace {

using dpi_context = HANDLE;
const dpi_context kPerMonitorAware = reinterpret_cast<dpi_context>(static_cast<INT_PTR>(-3));
const dpi_context kPerMonitorAwareV2 = reinterpret_cast<dpi_context>(static_cast<INT_PTR>(-4));

struct os_version {
    ULONG size;
    ULONG major;
    ULONG minor;
    ULONG build;
    ULONG platform;
    WCHAR service_pack[128];
};
static_assert(sizeof(os_version) == 276);

using get_version_fn = LONG(WINAPI*)(os_version*);
using get_context_fn = dpi_context(WINAPI*)(HWND);
using equal_fn = BOOL(WINAPI*)(dpi_context, dpi_context);
using enable_fn = BOOL(WINAPI*)(HWND);
using get_dpi_fn = UINT(WINAPI*)(HWND);
using adjust_fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using set_context_fn = BOOL(WINAPI*)(dpi_context);
using set_awareness_fn = HRESULT(WINAPI*)(int);
using set_aware_fn = BOOL(WINAPI*)();

// Reached by name: older systems lack the per-monitor functions.
constinit tavorn::SystemLibrary g_user32{texts::kUser32};
constinit tavorn::SystemLibrary g_shcore{texts::kShcore};
constinit tavorn::SystemLibrary g_ntdll{texts::kNtdll};
constinit tavorn::SystemFunction<get_version_fn> g_get_version{g_ntdll, texts::kRtlGetVersion};
constinit tavorn::SystemFunction<get_context_fn> g_get_context{g_user32, texts::kGetWindowDpiAwarenessContext};
constinit tavorn::SystemFunction<equal_fn> g_contexts_equal{g_user32, texts::kAreDpiAwarenessContextsEqual};
constinit tavorn::SystemFunction<enable_fn> g_enable_scaling{g_user32, texts::kEnableNonClientDpiScaling};
constinit tavorn::SystemFunction<get_dpi_fn> g_get_dpi{g_user32, texts::kGetDpiForWindow};
constinit tavorn::SystemFunction<adjust_fn> g_adjust_for_dpi{g_user32, texts::kAdjustWindowRectExForDpi};
constinit tavorn::SystemFunction<set_context_fn> g_set_context{g_user32, texts::kSetProcessDpiAwarenessContext};
constinit tavorn::SystemFunction<set_awareness_fn> g_set_awareness{g_shcore, texts::kSetProcessDpiAwareness};
constinit tavorn::SystemFunction<set_aware_fn> g_set_aware{g_user32, texts::kSetProcessDPIAware};

// -1, 0 or 1 as the running system is older than, equal to or newer than
// major.minor.build; equal when the version cannot be read.
int compare_system_version(DWORD major, DWORD minor, DWORD build) {
    const auto get_version = g_get_version.Get();
    if (!get_version) return 0;
    os_version v{};
    v.size = sizeof(v);
    if (get_version(&v) != 0) return 0;
    if (v.major != major) return v.major < major ? -1 : 1;
    if (v.minor != minor) return v.minor < minor ? -1 : 1;
    if (v.build != build) return v.build < build ? -1 : 1;
    return 0;
}

}  // namespace

void enable_non_client_dpi_scaling(HWND window) {
    const auto get_context = g_get_context.Get();
    const auto equal = g_contexts_equal.Get();
    const auto enable = g_enable_scaling.Get();
    if (!get_context || !equal || !enable) return;
    dpi_context context = get_context(window);
    if (context && equal(context, kPerMonitorAware)) enable(window);
}

int get_window_dpi(HWND window) {
    const auto get_dpi = g_get_dpi.Get();
    if (!get_dpi) return USER_DEFAULT_SCREEN_DPI;
    return static_cast<int>(get_dpi(window));
}

window_size window_size_for_client(HWND window, int client_width, int client_height, int dpi) {
    RECT r{0, 0, client_width, client_height};
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    if (const auto adjust = g_adjust_for_dpi.Get()) {
        adjust(&r, style, FALSE, 0, static_cast<UINT>(dpi));
    } else {
        AdjustWindowRect(&r, style, FALSE);
    }
    return {r.right - r.left, r.bottom - r.top};
}

void set_process_dpi_awareness() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const auto set_context = g_set_context.Get()) {
            const bool v2 = compare_system_version(10, 0, 15063) >= 0;
            set_context(v2 ? kPerMonitorAwareV2 : kPerMonitorAware);
        } else if (const auto set_awareness = g_set_awareness.Get()) {
            set_awareness(2);  // per-monitor aware
        } else if (const auto set_aware = g_set_aware.Get()) {
            set_aware();
        }
    });
}

}  // namespace webview::detail
