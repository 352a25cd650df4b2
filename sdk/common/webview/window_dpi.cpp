#include "sdk/common/webview/window_dpi.h"

#include "sdk/common/model/module_function.h"
#include "sdk/common/model/win_handle.h"

#include <mutex>

namespace webview::detail {
namespace {

// A system library loaded by name for one call and freed after it.
class library {
public:
    explicit library(const wchar_t* name) : module_(LoadLibraryW(name)) {}

    template <typename Fn>
    Fn get(const char* name) const {
        return tavorn::ModuleFunction<Fn>(module_.get(), name);
    }

private:
    tavorn::ModuleHandle module_;
};

using dpi_context = HANDLE;
const dpi_context kPerMonitorAware = reinterpret_cast<dpi_context>(static_cast<INT_PTR>(-3));
const dpi_context kPerMonitorAwareV2 = reinterpret_cast<dpi_context>(static_cast<INT_PTR>(-4));

// -1, 0 or 1 as the running system is older than, equal to or newer than
// major.minor.build; equal when the version cannot be read.
int compare_system_version(DWORD major, DWORD minor, DWORD build) {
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
    library ntdll(L"ntdll.dll");
    auto get_version = ntdll.get<get_version_fn>("RtlGetVersion");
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
    using get_context_fn = dpi_context(WINAPI*)(HWND);
    using equal_fn = BOOL(WINAPI*)(dpi_context, dpi_context);
    using enable_fn = BOOL(WINAPI*)(HWND);
    library user32(L"user32.dll");
    auto get_context = user32.get<get_context_fn>("GetWindowDpiAwarenessContext");
    auto equal = user32.get<equal_fn>("AreDpiAwarenessContextsEqual");
    auto enable = user32.get<enable_fn>("EnableNonClientDpiScaling");
    if (!get_context || !equal || !enable) return;
    dpi_context context = get_context(window);
    if (context && equal(context, kPerMonitorAware)) enable(window);
}

int get_window_dpi(HWND window) {
    using get_dpi_fn = UINT(WINAPI*)(HWND);
    library user32(L"user32.dll");
    auto get_dpi = user32.get<get_dpi_fn>("GetDpiForWindow");
    if (!get_dpi) return USER_DEFAULT_SCREEN_DPI;
    return static_cast<int>(get_dpi(window));
}

window_size window_size_for_client(HWND window, int client_width, int client_height, int dpi) {
    using adjust_fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    RECT r{0, 0, client_width, client_height};
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    library user32(L"user32.dll");
    if (auto adjust = user32.get<adjust_fn>("AdjustWindowRectExForDpi")) {
        adjust(&r, style, FALSE, 0, static_cast<UINT>(dpi));
    } else {
        AdjustWindowRect(&r, style, FALSE);
    }
    return {r.right - r.left, r.bottom - r.top};
}

void set_process_dpi_awareness() {
    static std::once_flag once;
    std::call_once(once, [] {
        {
            using set_context_fn = BOOL(WINAPI*)(dpi_context);
            library user32(L"user32.dll");
            if (auto set_context = user32.get<set_context_fn>("SetProcessDpiAwarenessContext")) {
                const bool v2 = compare_system_version(10, 0, 15063) >= 0;
                set_context(v2 ? kPerMonitorAwareV2 : kPerMonitorAware);
                return;
            }
        }
        {
            using set_awareness_fn = HRESULT(WINAPI*)(int);
            library shcore(L"shcore.dll");
            if (auto set_awareness = shcore.get<set_awareness_fn>("SetProcessDpiAwareness")) {
                set_awareness(2);  // per-monitor aware
                return;
            }
        }
        using set_aware_fn = BOOL(WINAPI*)();
        library user32(L"user32.dll");
        if (auto set_aware = user32.get<set_aware_fn>("SetProcessDPIAware")) set_aware();
    });
}

}  // namespace webview::detail
