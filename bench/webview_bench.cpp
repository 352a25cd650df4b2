// Engine creation with the stand-in runtime, and the dispatch round trip (post
// from another thread, run on the engine's thread), through the C interface and
// through the binding's numbered table with its destruction guard, beside a
// bare PostMessage round trip measured in the same run (target: within 1.5x of
// the bare one).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <vector>

#include "bench/bench.h"
#include "sdk/common/webview/webview_binding.h"
#include "sdk/common/webview/webview_c_api.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 3000;
constexpr UINT kBareMessage = WM_APP + 7;

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

Percentiles Summarise(std::vector<double> us) {
    if (us.empty()) return {};
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

// A thread that owns one window and runs its message loop until WM_QUIT.
struct LoopThread {
    HANDLE thread = nullptr;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD thread_id = 0;
    void* engine = nullptr;  // set when the thread runs an engine
    HWND window = nullptr;   // set when it runs a bare window

    ~LoopThread() {
        if (thread) {
            PostThreadMessageW(thread_id, WM_QUIT, 0, 0);
            WaitForSingleObject(thread, 10000);
            CloseHandle(thread);
        }
        CloseHandle(ready);
    }
};

HANDLE g_ran = nullptr;

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kBareMessage) {
        SetEvent(g_ran);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

DWORD WINAPI BareThread(void* arg) {
    auto* t = static_cast<LoopThread*>(arg);
    WNDCLASSW wc{};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"tavorn_bench_bare";
    RegisterClassW(&wc);
    t->window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetEvent(t->ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(t->window);
    return 0;
}

struct EngineStart {
    LoopThread* thread;
    double create_ms = 0;
};

DWORD WINAPI EngineThread(void* arg) {
    auto* start = static_cast<EngineStart*>(arg);
    auto begin = Clock::now();
    void* w = webview_create(0, nullptr, nullptr);
    start->create_ms = tavorn::bench::SecondsSince(begin) * 1000.0;
    start->thread->engine = w;
    SetEvent(start->thread->ready);
    if (!w) return 0;
    webview_run(w);
    webview_destroy(w);
    return 0;
}

void RanOnEngine(webview_t, void*) { SetEvent(g_ran); }

struct ViewStart {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::shared_ptr<tavorn::WebView> view;
    ~ViewStart() { CloseHandle(ready); }
};

// A web view on its own thread, as a login window has it, until Terminate.
DWORD WINAPI ViewThread(void* arg) {
    auto* start = static_cast<ViewStart*>(arg);
    start->view = tavorn::NewWebView(false, nullptr, nullptr);
    SetEvent(start->ready);
    start->view->Run();
    start->view->Destroy();
    return 0;
}

void QuitEngine(webview_t w, void*) { webview_terminate(w); }

template <typename Post>
std::vector<double> RoundTrips(Post post) {
    std::vector<double> us;
    us.reserve(kRoundTrips);
    for (int i = 0; i < kRoundTrips; ++i) {
        auto begin = Clock::now();
        post();
        if (WaitForSingleObject(g_ran, 5000) != WAIT_OBJECT_0) break;
        us.push_back(tavorn::bench::SecondsSince(begin) * 1e6);
    }
    return us;
}

void Run() {
    g_ran = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    // Creation: the first engine of the process loads the runtime; later ones find it loaded.
    std::vector<double> later;
    double first = 0;
    for (int i = 0; i < 6; ++i) {
        LoopThread t;
        EngineStart start{&t};
        t.thread = CreateThread(nullptr, 0, EngineThread, &start, 0, &t.thread_id);
        WaitForSingleObject(t.ready, 30000);
        if (!t.engine) {
            std::printf("webview: no engine could be created (is the stand-in runtime beside the program?)\n");
            CloseHandle(g_ran);
            return;
        }
        if (i == 0) {
            first = start.create_ms;
        } else {
            later.push_back(start.create_ms);
        }
        webview_dispatch(t.engine, QuitEngine, nullptr);
    }
    std::sort(later.begin(), later.end());
    std::printf("webview: engine creation to browser ready %.2f ms first, median %.2f ms after\n", first,
                later[later.size() / 2]);

    LoopThread engine_thread;
    EngineStart start{&engine_thread};
    engine_thread.thread = CreateThread(nullptr, 0, EngineThread, &start, 0, &engine_thread.thread_id);
    WaitForSingleObject(engine_thread.ready, 30000);
    LoopThread bare;
    bare.thread = CreateThread(nullptr, 0, BareThread, &bare, 0, &bare.thread_id);
    WaitForSingleObject(bare.ready, 30000);

    tavorn::InitWebViewBinding();
    ViewStart view_start;
    HANDLE view_thread = CreateThread(nullptr, 0, ViewThread, &view_start, 0, nullptr);
    WaitForSingleObject(view_start.ready, 30000);
    tavorn::WebView& view = *view_start.view;

    // Interleave the kinds in rounds so that machine noise falls on all alike.
    std::vector<double> dispatch_us;
    std::vector<double> binding_us;
    std::vector<double> bare_us;
    for (int round = 0; round < 4; ++round) {
        auto d = RoundTrips([&] { webview_dispatch(engine_thread.engine, RanOnEngine, nullptr); });
        auto v = RoundTrips([&] { view.Dispatch([] { SetEvent(g_ran); }); });
        auto b = RoundTrips([&] { PostMessageW(bare.window, kBareMessage, 0, 0); });
        dispatch_us.insert(dispatch_us.end(), d.begin(), d.end());
        binding_us.insert(binding_us.end(), v.begin(), v.end());
        bare_us.insert(bare_us.end(), b.begin(), b.end());
    }
    webview_dispatch(engine_thread.engine, QuitEngine, nullptr);
    view.Dispatch([&view] { view.Terminate(); });
    WaitForSingleObject(view_thread, 10000);
    CloseHandle(view_thread);

    Percentiles d = Summarise(dispatch_us);
    Percentiles v = Summarise(binding_us);
    Percentiles b = Summarise(bare_us);
    std::printf("webview: dispatch round trip p50 %.1f us, p99 %.1f us (%zu trips)\n", d.p50, d.p99,
                dispatch_us.size());
    std::printf("webview: bare PostMessage round trip p50 %.1f us, p99 %.1f us (%zu trips)\n", b.p50, b.p99,
                bare_us.size());
    std::printf("webview: binding Dispatch round trip p50 %.1f us, p99 %.1f us (%zu trips)\n", v.p50, v.p99,
                binding_us.size());
    if (b.p50 > 0 && b.p99 > 0) {
        std::printf("webview: dispatch / bare = %.2fx at p50, %.2fx at p99 (target <= 1.5x)\n", d.p50 / b.p50,
                    d.p99 / b.p99);
        std::printf("webview: binding Dispatch / bare = %.2fx at p50, %.2fx at p99 (target <= 1.5x)\n",
                    v.p50 / b.p50, v.p99 / b.p99);
    }
    CloseHandle(g_ran);
}

tavorn::bench::Register reg("webview", Run);

}  // namespace
