#include "sdk/common/webview/win32_edge_engine.h"

namespace webview::detail {

std::atomic<uint32_t>& window_count() {
    static std::atomic<uint32_t> count{0};
    return count;
}

void engine_base::window_created() {}
void engine_base::window_destroyed(bool) {}

win32_edge_engine::win32_edge_engine(bool, void*, void*) {}
win32_edge_engine::~win32_edge_engine() {}
void win32_edge_engine::embed(HWND, bool, webview2_com_handler::message_fn) {}
int win32_edge_engine::run() { return 0; }
void win32_edge_engine::terminate() {}
void win32_edge_engine::dispatch(std::function<void()>) {}
void win32_edge_engine::deplete_run_loop_event_queue() {}
LRESULT CALLBACK win32_edge_engine::main_window_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK win32_edge_engine::widget_window_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK win32_edge_engine::message_window_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

}  // namespace webview::detail
