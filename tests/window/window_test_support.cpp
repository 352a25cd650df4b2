#include "tests/window/window_test_support.h"


#include <map>
#include <sstream>

#include "tests/support/process_counts.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {
namespace {

constexpr wchar_t kRecordingClass[] = L"tavorn_test_recording";

std::map<HWND, std::vector<std::string>>& Records() {
    thread_local std::map<HWND, std::vector<std::string>> records;
    return records;
}

std::string Hex(WPARAM value) {
    std::ostringstream out;
    out << std::hex << std::uppercase << value;
    return out.str();
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SYSCOMMAND:
            Record(window, "syscommand:" + Hex(wparam));
            // The close goes on as the engine's does; nothing of the default's
            // moving or sizing.
            return wparam == SC_CLOSE ? DefWindowProcW(window, message, wparam, lparam) : 0;
        case WM_CLOSE:
            Record(window, "close");
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            Record(window, "destroy");
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The module a thread started in, or null when it cannot be told.
HMODULE StartModule(DWORD thread_id) {
    ULONG_PTR start = 0;
    if (HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread_id)) {
        start = ThreadStartAddress(thread);
        CloseHandle(thread);
    }
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(start), &module);
    return module;
}

}  // namespace

int ThreadCount() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    int count = 0;
    ForEachThreadOfThisProcess([&](DWORD id) {
        if (id == GetCurrentThreadId() || StartModule(id) != ntdll) ++count;
    });
    return count;
}

std::string ThreadOrigins() {
    std::string out;
    ForEachThreadOfThisProcess([&](DWORD id) {
        if (id == GetCurrentThreadId()) return;
        wchar_t name[MAX_PATH] = L"?";
        if (HMODULE module = StartModule(id)) GetModuleFileNameW(module, name, MAX_PATH);
        out += "thread " + std::to_string(id) + " from " + U8(name) + "; ";
    });
    return out;
}

RecordingWindow::RecordingWindow(DWORD style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kRecordingClass;
    RegisterClassExW(&wc);  // already registered by an earlier window: fine
    hwnd_ = CreateWindowExW(0, kRecordingClass, L"recording", style, 10, 10, 200, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    Records()[hwnd_];
}

RecordingWindow::~RecordingWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    Records().erase(hwnd_);
}

std::vector<std::string>& RecordingWindow::seen() { return Records()[hwnd_]; }

void Record(HWND window, const std::string& what) { Records()[window].push_back(what); }

}  // namespace tavorn::testing
