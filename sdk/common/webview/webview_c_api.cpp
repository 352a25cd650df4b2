#include "sdk/common/webview/webview_c_api.h"

#include "sdk/common/log/log.h"
#include "sdk/common/webview/webview_texts.h"
#include "sdk/common/webview/win32_edge_engine.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

using webview::detail::win32_edge_engine;

win32_edge_engine* engine(webview_t w) { return static_cast<win32_edge_engine*>(w); }

// Texts from callers are copied; a null pointer counts as an empty text.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// The caller owns the copy and frees it with free().
char* malloc_copy(const std::string& s) {
    auto* copy = static_cast<char*>(std::malloc(s.size() + 1));
    if (copy) std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}

bool on_engine_thread(const win32_edge_engine& e) { return GetCurrentThreadId() == e.main_thread_id; }

void log_off_thread(const char* operation) {
    tavorn::log::E(tavorn::log::kWebView, std::string(operation) + webview::detail::texts::kOffEngineThread);
}

// Runs an engine call without letting an exception cross the C boundary. The
// engine and its browser belong to one thread: a call from elsewhere is refused.
template <class Result, class Call>
Result on_thread(webview_t w, const char* operation, Result fallback, Call call) noexcept {
    if (!w) return fallback;
    try {
        win32_edge_engine& e = *engine(w);
        if (!on_engine_thread(e)) {
            log_off_thread(operation);
            return fallback;
        }
        return call(e);
    } catch (...) {
        return fallback;
    }
}

template <class Call>
void on_thread(webview_t w, const char* operation, Call call) noexcept {
    if (!w) return;
    try {
        win32_edge_engine& e = *engine(w);
        if (!on_engine_thread(e)) {
            log_off_thread(operation);
            return;
        }
        call(e);
    } catch (...) {
    }
}

// For the calls that only post work, which any thread may make.
template <class Call>
void any_thread(webview_t w, Call call) noexcept {
    if (!w) return;
    try {
        call(*engine(w));
    } catch (...) {
    }
}

const webview_version_info_t kVersion{{0, 11, 0}, "0.11.0", "", ""};

}  // namespace

extern "C" {

webview_t webview_create(int debug, void* window, void* parent) {
    win32_edge_engine* created = nullptr;
    try {
        created = new win32_edge_engine(debug != 0, window, parent);
    } catch (...) {
        return nullptr;
    }
    if (!created->window()) {
        delete created;
        return nullptr;
    }
    return created;
}

void webview_destroy(webview_t w) {
    if (!w) return;
    win32_edge_engine* e = engine(w);
    if (on_engine_thread(*e)) {
        delete e;
        return;
    }
    // Destruction pumps the thread's queue, which from here would be the caller's:
    // the engine's own thread destroys it, after the work queued before.
    any_thread(w, [e](win32_edge_engine& target) { target.dispatch([e] { delete e; }); });
}

int webview_run(webview_t w) {
    return on_thread(w, __func__, -1, [](win32_edge_engine& e) { return e.run(); });
}

void webview_terminate(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.terminate(); });
}

void webview_dispatch(webview_t w, void (*fn)(webview_t w, void* arg), void* arg) {
    if (!fn) return;
    any_thread(w, [w, fn, arg](win32_edge_engine& e) { e.dispatch([w, fn, arg] { fn(w, arg); }); });
}

void* webview_get_window(webview_t w) {
    return on_thread(w, __func__, static_cast<void*>(nullptr), [](win32_edge_engine& e) -> void* { return e.window(); });
}

void* webview_get_native_handle(webview_t w, int kind) {
    return on_thread(w, __func__, static_cast<void*>(nullptr), [kind](win32_edge_engine& e) -> void* {
        switch (kind) {
            case WEBVIEW_NATIVE_HANDLE_KIND_UI_WINDOW: return e.window();
            case WEBVIEW_NATIVE_HANDLE_KIND_UI_WIDGET: return e.widget();
            case WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER: return e.controller();
            default: return nullptr;
        }
    });
}

void webview_set_title(webview_t w, const char* title) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.set_title(text(title)); });
}

void webview_set_size(webview_t w, int width, int height, int hint) {
    on_thread(w, __func__, [=](win32_edge_engine& e) { e.set_size(width, height, hint); });
}

void webview_navigate(webview_t w, const char* url) {
    on_thread(w, __func__, [&](win32_edge_engine& e) {
        std::string address = text(url);
        e.navigate(address.empty() ? std::string(webview::detail::texts::kBlankPage) : address);
    });
}

void webview_set_html(webview_t w, const char* html) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.set_html(text(html)); });
}

void webview_init(webview_t w, const char* script) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.init(text(script)); });
}

void webview_eval(webview_t w, const char* script) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.eval(text(script)); });
}

void webview_bind(webview_t w, const char* bridge, const char* name,
                  void (*fn)(const char* id, const char* request, void* arg), void* arg) {
    if (!fn) return;
    on_thread(w, __func__, [&](win32_edge_engine& e) {
        e.add_binding(
            text(bridge), text(name),
            [fn](const std::string& id, const std::string& params, void* bound_arg) {
                fn(id.c_str(), params.c_str(), bound_arg);
            },
            arg);
    });
}

void webview_unbind(webview_t w, const char* bridge, const char* name) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.remove_binding(text(bridge), text(name)); });
}

void webview_return(webview_t w, const char* id, int status, const char* result) {
    any_thread(w, [&](win32_edge_engine& e) { e.resolve(text(id), status, text(result)); });
}

const webview_version_info_t* webview_version(void) { return &kVersion; }

bool webview_can_go_back(webview_t w) {
    return on_thread(w, __func__, false, [](win32_edge_engine& e) { return e.can_go_back(); });
}

bool webview_can_go_forward(webview_t w) {
    return on_thread(w, __func__, false, [](win32_edge_engine& e) { return e.can_go_forward(); });
}

void webview_navigate_back(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.go_back(); });
}

void webview_navigate_forward(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.go_forward(); });
}

void webview_reload(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.reload(); });
}

void webview_stop(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.stop(); });
}

char* webview_get_title(webview_t w) {
    return on_thread(w, __func__, static_cast<char*>(nullptr), [](win32_edge_engine& e) { return malloc_copy(e.get_title()); });
}

char* webview_get_url(webview_t w) {
    return on_thread(w, __func__, static_cast<char*>(nullptr), [](win32_edge_engine& e) { return malloc_copy(e.get_url()); });
}

char* webview_get_user_agent(webview_t w) {
    return on_thread(w, __func__, static_cast<char*>(nullptr),
                   [](win32_edge_engine& e) { return malloc_copy(e.get_user_agent()); });
}

void webview_set_user_agent(webview_t w, const char* user_agent) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.set_user_agent(text(user_agent)); });
}

void webview_show(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.show(); });
}

void webview_hide(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.hide(); });
}

bool webview_is_showing(webview_t w) {
    return on_thread(w, __func__, false, [](win32_edge_engine& e) { return e.is_showing(); });
}

void webview_clear_browsing_data(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.clear_browsing_data(); });
}

void webview_clear_cookies(webview_t w) {
    on_thread(w, __func__, [](win32_edge_engine& e) { e.clear_cookies(); });
}

void webview_capture_preview(webview_t w, const char* path, void (*cb)(bool success)) {
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.capture_preview(text(path), cb); });
}

void webview_execute_script(webview_t w, const char* script,
                            void (*cb)(bool success, int hresult, const char* result_json)) {
    // The C signature's int and the engine's int32_t are the same type here.
    on_thread(w, __func__, [&](win32_edge_engine& e) { e.execute_script(text(script), cb); });
}

void webview_set_navigation_starting_callback(webview_t w,
                                              void (*cb)(const char* uri, uint64_t navigation_id, bool redirected)) {
    on_thread(w, __func__, [cb](win32_edge_engine& e) { e.set_navigation_starting_callback(cb); });
}

void webview_set_navigation_completed_callback(webview_t w, void (*cb)(uint64_t navigation_id, bool success)) {
    on_thread(w, __func__, [cb](win32_edge_engine& e) { e.set_navigation_completed_callback(cb); });
}

void webview_set_new_window_requested_callback(webview_t w, void (*cb)(const char* uri)) {
    on_thread(w, __func__, [cb](win32_edge_engine& e) { e.set_new_window_requested_callback(cb); });
}

void webview_set_default_background_color(webview_t w, int a, int r, int g, int b) {
    on_thread(w, __func__, [=](win32_edge_engine& e) { e.set_default_background_color(a, r, g, b); });
}

}  // extern "C"
