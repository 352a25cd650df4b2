#include "standins/webview2/standin_pump.h"

#include <atomic>
#include <map>
#include <mutex>

namespace standin {
namespace {

constexpr UINT kWorkMessage = WM_APP + 0x51;
constexpr wchar_t kPumpClass[] = L"standin_browser_pump";

std::atomic<int> g_pending{0};
std::mutex g_pumps_lock;
std::map<DWORD, HWND>& Pumps() {
    static auto* pumps = new std::map<DWORD, HWND>();  // outlives every thread
    return *pumps;
}

void RunItem(LPARAM lparam, bool run) {
    auto* work = reinterpret_cast<Work*>(lparam);
    if (!work) return;
    if (run) {
        try {
            (*work)();
        } catch (...) {
        }
    }
    delete work;
    --g_pending;
}

LRESULT CALLBACK PumpProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == kWorkMessage) {
        RunItem(lparam, true);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void RegisterPumpClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PumpProc;
        wc.hInstance = OwnModule();
        wc.lpszClassName = kPumpClass;
        RegisterClassExW(&wc);
    });
}

}  // namespace

HMODULE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

HWND ThreadPump() {
    DWORD thread = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(g_pumps_lock);
        auto it = Pumps().find(thread);
        if (it != Pumps().end() && IsWindow(it->second)) return it->second;
    }
    RegisterPumpClass();
    HWND hwnd = CreateWindowExW(0, kPumpClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, OwnModule(), nullptr);
    std::lock_guard<std::mutex> lock(g_pumps_lock);
    Pumps()[thread] = hwnd;
    return hwnd;
}

bool PostWork(HWND pump, Work work) {
    auto* item = new Work(std::move(work));
    ++g_pending;
    if (!pump || !PostMessageW(pump, kWorkMessage, 0, reinterpret_cast<LPARAM>(item))) {
        RunItem(reinterpret_cast<LPARAM>(item), false);
        return false;
    }
    return true;
}

int PendingWork() { return g_pending.load(); }
void AddPending(int delta) { g_pending += delta; }

void RetirePumps() {
    std::lock_guard<std::mutex> lock(g_pumps_lock);
    for (const auto& [thread, hwnd] : Pumps()) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    }
    Pumps().clear();
}

void ReleaseThreadPump() {
    HWND hwnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_pumps_lock);
        auto it = Pumps().find(GetCurrentThreadId());
        if (it == Pumps().end()) return;
        hwnd = it->second;
        Pumps().erase(it);
    }
    MSG msg;
    for (int i = 0; i < 100000 && PeekMessageW(&msg, hwnd, kWorkMessage, kWorkMessage, PM_REMOVE); ++i) {
        RunItem(msg.lParam, false);
    }
    DestroyWindow(hwnd);
}

}  // namespace standin
