#pragma once
// The engine's abstract face: every browser operation as a virtual call, the
// script bridge's bindings, and the per-thread count of engine windows.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct ICoreWebView2Controller;

namespace webview::detail {

// Event callbacks leave the engine as plain C function pointers.
using navigation_starting_fn = void (*)(const char* uri, uint64_t navigation_id, bool redirected);
using navigation_completed_fn = void (*)(uint64_t navigation_id, bool success);
using new_window_requested_fn = void (*)(const char* uri);
using capture_preview_fn = void (*)(bool success);
using execute_script_fn = void (*)(bool success, int32_t hresult, const char* result_json);

// A bound native function: (call identifier, parameters as JSON text, opaque argument).
using binding_fn = std::function<void(const std::string& id, const std::string& params, void* arg)>;

struct binding_record {
    binding_fn fn;
    void* arg = nullptr;
};

// Size hints of set_size.
enum size_hint : int { hint_none = 0, hint_min = 1, hint_max = 2, hint_fixed = 3 };

class engine_base {
public:
    virtual ~engine_base() = default;

    virtual void navigate(const std::string& url) = 0;
    virtual HWND window() = 0;
    virtual HWND widget() = 0;
    virtual ICoreWebView2Controller* controller() = 0;
    virtual bool can_go_back() = 0;
    virtual void go_back() = 0;
    virtual bool can_go_forward() = 0;
    virtual void go_forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual std::string get_title() = 0;
    virtual std::string get_url() = 0;
    virtual std::string get_user_agent() = 0;
    virtual void set_user_agent(const std::string& user_agent) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool is_showing() = 0;
    virtual void clear_browsing_data() = 0;
    virtual void clear_cookies() = 0;
    virtual void capture_preview(const std::string& path, capture_preview_fn callback) = 0;
    virtual void execute_script(const std::string& script, execute_script_fn callback) = 0;
    virtual void set_navigation_starting_callback(navigation_starting_fn callback) = 0;
    virtual void set_navigation_completed_callback(navigation_completed_fn callback) = 0;
    virtual void set_new_window_requested_callback(new_window_requested_fn callback) = 0;
    virtual void set_default_background_color(int a, int r, int g, int b) = 0;
    virtual int run() = 0;
    virtual void terminate() = 0;
    virtual void dispatch(std::function<void()> work) = 0;
    virtual void set_title(const std::string& title) = 0;
    virtual void set_size(int width, int height, int hint) = 0;
    virtual void set_html(const std::string& html) = 0;
    virtual void init(const std::string& script) = 0;
    virtual void eval(const std::string& script) = 0;

    // The script bridge (page-side calls of bound native functions).
    virtual void receive_message(const std::string& message);
    void add_binding(const std::string& bridge, const std::string& name, binding_fn fn, void* arg);
    void remove_binding(const std::string& bridge, const std::string& name);
    // Settles one pending page call; callable from any thread.
    void resolve(const std::string& id, int status, const std::string& result);

    // The count of open engine-owned main windows of the calling thread.
    virtual void window_created();
    virtual void window_destroyed(bool skip_termination);

protected:
    std::map<std::string, binding_record> bindings;
};

// The calling thread's engine-owned main windows (an engine's windows belong to
// the thread that made it); never below 0.
std::atomic<uint32_t>& window_count();

}  // namespace webview::detail
