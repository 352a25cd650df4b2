#pragma once
// The engine on the browser runtime: one browser in a window of its own (or in
// a window the caller supplies), owned by the thread that constructs it.
#include "sdk/common/webview/webview2_api.h"
#include "sdk/common/webview/webview2_com_handler.h"
#include "sdk/common/webview/webview_engine_base.h"

#include <atomic>
#include <string>
#include <vector>

namespace webview::detail {

class win32_edge_engine final : public engine_base {
public:
    // window: the window to embed into, or null for one of the engine's own;
    // parent: the owner of that own window, or null. Either may be a window
    // handle or the address of a variable that holds one.
    win32_edge_engine(bool debug, void* window, void* parent);
    ~win32_edge_engine() override;
    win32_edge_engine(const win32_edge_engine&) = delete;
    win32_edge_engine& operator=(const win32_edge_engine&) = delete;

    void navigate(const std::string& url) override;
    HWND window() override { return main_window; }
    HWND widget() override { return widget_window; }
    ICoreWebView2Controller* controller() override { return controller_; }
    bool can_go_back() override;
    void go_back() override;
    bool can_go_forward() override;
    void go_forward() override;
    void reload() override;
    void stop() override;
    std::string get_title() override;
    std::string get_url() override;
    std::string get_user_agent() override;
    void set_user_agent(const std::string& user_agent) override;
    void show() override;
    void hide() override;
    bool is_showing() override;
    void clear_browsing_data() override;
    void clear_cookies() override;
    void capture_preview(const std::string& path, capture_preview_fn callback) override;
    void execute_script(const std::string& script, execute_script_fn callback) override;
    void set_navigation_starting_callback(navigation_starting_fn callback) override;
    void set_navigation_completed_callback(navigation_completed_fn callback) override;
    void set_new_window_requested_callback(new_window_requested_fn callback) override;
    void set_default_background_color(int a, int r, int g, int b) override;
    int run() override;
    void terminate() override;
    void dispatch(std::function<void()> work) override;
    void set_title(const std::string& title) override;
    void set_size(int width, int height, int hint) override;
    void set_html(const std::string& html) override;
    void init(const std::string& script) override;
    void eval(const std::string& script) override;

    // Runs every work item posted before the call.
    void deplete_run_loop_event_queue();

    // The browser-creating half of construction, on the widget window.
    void embed(HWND wnd, bool debug, webview2_com_handler::message_fn message_callback);

    static LRESULT CALLBACK main_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK widget_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK message_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    bool com_initialised = false;
    HWND main_window = nullptr;
    HWND widget_window = nullptr;
    HWND message_window = nullptr;
    POINT min_size{0, 0};
    POINT max_size{0, 0};
    DWORD main_thread_id = 0;
    ICoreWebView2* core_webview = nullptr;
    ICoreWebView2Controller* controller_ = nullptr;
    ICoreWebView2Settings* settings = nullptr;
    webview2_com_handler* com_handler = nullptr;
    // Bare on purpose, as the runtime libraries below: the destructor frees them
    // only when nothing of the runtime can call in any more, and otherwise keeps
    // them loaded; an owner would free them on any way out, unwinding included.
    HMODULE loader_library = nullptr;
    // The runtime's own library, as the registry path loaded it for each attempt.
    std::vector<HMODULE> runtime_libraries;
    int dpi = 0;
    bool owns_window = false;
};

// How long construction waits for the browser before it goes on without one;
// a setting so tests need not wait the full minute.
inline constexpr DWORD kConstructionTimeLimitMs = 60000;
std::atomic<DWORD>& construction_time_limit_ms();

// Posted work arrives at the message window under this message.
inline constexpr UINT kDispatchMessage = WM_APP;

}  // namespace webview::detail
