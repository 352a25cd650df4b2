#include "sdk/common/webview/webview_binding.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "sdk/common/log/log.h"
#include "sdk/common/webview/webview_binding_texts.h"
#include "sdk/common/webview/webview_c_api.h"

namespace tavorn {
namespace {

// Entries remember the web view that stored them, so that its Destroy can take
// out what its engine will never run.
struct DispatchEntry {
    std::function<void()> fn;
    uint64_t owner = 0;
};

struct BoundEntry {
    BoundFunction fn;
    uint64_t owner = 0;
    std::string key;
};

struct BindingState {
    std::mutex lock;
    std::map<uintptr_t, DispatchEntry> dispatch;
    uintptr_t dispatch_counter = 0;
    std::map<uintptr_t, BoundEntry> bindings;
    uintptr_t binding_counter = 0;
    NavigationStartingCallback navigation_starting;
    NavigationCompletedCallback navigation_completed;
    NewWindowRequestedCallback new_window_requested;
    CapturePreviewCallback capture_preview;
    ExecuteScriptCallback execute_script;
};

// Never destroyed: engine threads may still deliver events while the process ends,
// and nothing of the library runs at unload.
BindingState& State() {
    static BindingState* state = new BindingState;
    return *state;
}

// From `counter`, the first number the table does not hold; the counter stays there.
template <class Table>
uintptr_t FreeNumber(const Table& table, uintptr_t& counter) {
    while (table.count(counter) != 0) ++counter;
    return counter;
}

// A copy of one stored callback, read under the binding lock.
template <class Callback>
Callback Stored(Callback BindingState::*slot) {
    BindingState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.*slot;
}

// Replaces one stored callback under the binding lock.
template <class Callback>
void Store(Callback BindingState::*slot, Callback callback) {
    BindingState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    s.*slot = std::move(callback);
}

// Takes out every entry of `table` that `owner` stored; the caller destroys them
// outside the lock.
template <class Table>
std::vector<typename Table::mapped_type> TakeOwned(Table& table, uint64_t owner) {
    std::vector<typename Table::mapped_type> taken;
    for (auto it = table.begin(); it != table.end();) {
        if (it->second.owner == owner) {
            taken.push_back(std::move(it->second));
            it = table.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

std::string BindingKey(const std::string& bridge, const std::string& name) { return bridge + "." + name; }

// Copies a text the engine allocated with malloc and frees it.
std::string TakeEngineText(char* text) {
    if (text == nullptr) return {};
    std::string copy(text);
    std::free(text);
    return copy;
}

std::atomic<uint64_t> g_next_view_id{0};

// On the engine's thread: the engine goes, then what it can no longer run.
void DestroyOnItsThread(void* engine, uint64_t owner) {
    webview_destroy(engine);
    // Work the engine drained has run; whatever it still held was freed with it,
    // so its entries would never be taken out.
    std::vector<DispatchEntry> orphaned_work;
    std::vector<BoundEntry> orphaned_bindings;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        orphaned_work = TakeOwned(s.dispatch, owner);
        orphaned_bindings = TakeOwned(s.bindings, owner);
    }
    // The functions are destroyed here, outside the lock: what they hold may dispatch.
}

void LogOffThread(const char* operation) {
    log::E(log::kWebView, std::string(operation) + binding_texts::kOffThread);
}

}  // namespace

void InitWebViewBinding() { (void)State(); }

namespace binding_detail {

std::function<void()> TakeDispatched(uintptr_t number) {
    BindingState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.dispatch.find(number);
    if (it == s.dispatch.end()) return {};
    std::function<void()> fn = std::move(it->second.fn);
    s.dispatch.erase(it);
    return fn;
}

BoundFunction BoundUnder(uintptr_t number) {
    BindingState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.bindings.find(number);
    return it == s.bindings.end() ? BoundFunction{} : it->second.fn;
}

NavigationStartingCallback StoredNavigationStarting() { return Stored(&BindingState::navigation_starting); }
NavigationCompletedCallback StoredNavigationCompleted() { return Stored(&BindingState::navigation_completed); }
NewWindowRequestedCallback StoredNewWindowRequested() { return Stored(&BindingState::new_window_requested); }
CapturePreviewCallback StoredCapturePreview() { return Stored(&BindingState::capture_preview); }
ExecuteScriptCallback StoredExecuteScript() { return Stored(&BindingState::execute_script); }

size_t PendingDispatchCount() {
    BindingState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.dispatch.size();
}

uintptr_t DispatchCounter() {
    BindingState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.dispatch_counter;
}

}  // namespace binding_detail

std::shared_ptr<WebView> NewWebView(bool debug, void* window, void* parent) {
    return std::make_shared<edgeWebView>(webview_create(debug ? 1 : 0, window, parent), GetCurrentThreadId());
}

edgeWebView::edgeWebView(void* engine, DWORD thread) : engine_(engine), thread_(thread), id_(++g_next_view_id) {}

void* edgeWebView::engine_on_thread(const char* operation) const {
    void* e = engine();
    if (e == nullptr) return nullptr;
    if (on_engine_thread()) return e;
    LogOffThread(operation);
    return nullptr;
}

void edgeWebView::OnEngineThread(std::function<void(void*)> fn) {
    void* e = nullptr;
    {
        std::shared_lock<SlimLock> hold(life_);
        e = engine();
        if (e == nullptr) return;
        if (!on_engine_thread()) {
            PostLocked(e, [fn = std::move(fn), e] { fn(e); });
            return;
        }
    }
    // Only its own thread destroys the engine, so it stays while this runs.
    fn(e);
}

void edgeWebView::PostLocked(void* e, std::function<void()> fn) {
    uintptr_t number = 0;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        number = FreeNumber(s.dispatch, s.dispatch_counter);
        s.dispatch[number] = DispatchEntry{std::move(fn), id_};
    }
    relay_dispatch(e, reinterpret_cast<void*>(number));
}

Status edgeWebView::Bind(const std::string& bridge, const std::string& name, BoundFunction fn) {
    if (engine() == nullptr) return {};
    void* e = engine_on_thread(__func__);
    if (e == nullptr) return Failure(std::string(__func__) + binding_texts::kOffThread);
    if (!fn) return Failure(binding_texts::kEmptyFunction);
    const std::string key = BindingKey(bridge, name);
    uintptr_t number = 0;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        // The engine keeps the first binding of a key; a second would never be called.
        for (const auto& [n, entry] : s.bindings) {
            if (entry.owner == id_ && entry.key == key) return Failure(binding_texts::kAlreadyBound);
        }
        number = FreeNumber(s.bindings, s.binding_counter);
        s.bindings[number] = BoundEntry{std::move(fn), id_, key};
    }
    relay_bind(e, bridge.c_str(), name.c_str(), reinterpret_cast<void*>(number));
    return {};
}

Status edgeWebView::Unbind(const std::string& bridge, const std::string& name) {
    if (engine() == nullptr) return {};
    void* e = engine_on_thread(__func__);
    if (e == nullptr) return Failure(std::string(__func__) + binding_texts::kOffThread);
    relay_unbind(e, bridge.c_str(), name.c_str());
    const std::string key = BindingKey(bridge, name);
    BoundFunction removed;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        for (auto it = s.bindings.begin(); it != s.bindings.end(); ++it) {
            if (it->second.owner == id_ && it->second.key == key) {
                removed = std::move(it->second.fn);
                s.bindings.erase(it);
                break;
            }
        }
    }
    return {};
}

bool edgeWebView::CanGoBack() {
    void* e = engine_on_thread(__func__);
    return e != nullptr && webview_can_go_back(e);
}
bool edgeWebView::CanGoForward() {
    void* e = engine_on_thread(__func__);
    return e != nullptr && webview_can_go_forward(e);
}

void edgeWebView::CapturePreview(const std::string& path, CapturePreviewCallback callback) {
    void* e = engine_on_thread(__func__);
    if (e == nullptr) return;
    Store(&BindingState::capture_preview, std::move(callback));
    relay_capture_preview(e, path.c_str());
}

void edgeWebView::ClearCaches() {
    if (void* e = engine_on_thread(__func__)) webview_clear_browsing_data(e);
}

void edgeWebView::ClearCookies() {
    if (void* e = engine_on_thread(__func__)) webview_clear_cookies(e);
}

void* edgeWebView::Controller() {
    void* e = engine_on_thread(__func__);
    return e == nullptr ? nullptr : webview_get_native_handle(e, WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER);
}

void edgeWebView::Destroy() {
    void* e = nullptr;
    {
        std::unique_lock<SlimLock> hold(life_);
        e = engine_.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (e == nullptr) return;
    if (on_engine_thread()) {
        DestroyOnItsThread(e, id_);
        return;
    }
    // From elsewhere the engine's own thread destroys it, after the work queued before.
    auto* owner = new uint64_t(id_);
    webview_dispatch(
        e,
        [](webview_t w, void* arg) {
            std::unique_ptr<uint64_t> id(static_cast<uint64_t*>(arg));
            DestroyOnItsThread(w, *id);
        },
        owner);
}

void edgeWebView::Dispatch(std::function<void()> fn) {
    if (!fn) return;
    std::function<void()> dropped;  // destroyed after the lock is released
    {
        std::shared_lock<SlimLock> hold(life_);
        void* e = engine();
        if (e != nullptr) {
            PostLocked(e, std::move(fn));
            return;
        }
        dropped = std::move(fn);
    }
}

void edgeWebView::Eval(const std::string& script) {
    if (void* e = engine_on_thread(__func__)) webview_eval(e, script.c_str());
}

void edgeWebView::ExecuteScript(const std::string& script, ExecuteScriptCallback callback) {
    void* e = engine_on_thread(__func__);
    if (e == nullptr) return;
    Store(&BindingState::execute_script, std::move(callback));
    relay_execute_script(e, script.c_str());
}

std::string edgeWebView::GetTitle() {
    void* e = engine_on_thread(__func__);
    return e == nullptr ? std::string() : TakeEngineText(webview_get_title(e));
}

std::string edgeWebView::GetUrl() {
    void* e = engine_on_thread(__func__);
    return e == nullptr ? std::string() : TakeEngineText(webview_get_url(e));
}

std::string edgeWebView::GetUserAgent() {
    void* e = engine_on_thread(__func__);
    return e == nullptr ? std::string() : TakeEngineText(webview_get_user_agent(e));
}

void edgeWebView::GoBack() {
    if (void* e = engine_on_thread(__func__)) webview_navigate_back(e);
}

void edgeWebView::GoForward() {
    if (void* e = engine_on_thread(__func__)) webview_navigate_forward(e);
}

void edgeWebView::Hide() {
    if (void* e = engine_on_thread(__func__)) webview_hide(e);
}

void edgeWebView::Init(const std::string& script) {
    if (void* e = engine_on_thread(__func__)) webview_init(e, script.c_str());
}

bool edgeWebView::IsShowing() {
    void* e = engine_on_thread(__func__);
    return e != nullptr && webview_is_showing(e);
}

void edgeWebView::Navigate(const std::string& url) {
    if (void* e = engine_on_thread(__func__)) webview_navigate(e, url.c_str());
}

void edgeWebView::Reload() {
    if (void* e = engine_on_thread(__func__)) webview_reload(e);
}

void edgeWebView::Run() {
    if (void* e = engine_on_thread(__func__)) webview_run(e);
}

void edgeWebView::SetDefaultBackgroundColor(int alpha, int red, int green, int blue) {
    if (void* e = engine_on_thread(__func__)) webview_set_default_background_color(e, alpha, red, green, blue);
}

void edgeWebView::SetHtml(const std::string& html) {
    if (void* e = engine_on_thread(__func__)) webview_set_html(e, html.c_str());
}

void edgeWebView::SetNavigationCompletedCallback(NavigationCompletedCallback callback) {
    if (engine() == nullptr) return;
    Store(&BindingState::navigation_completed, std::move(callback));
    // The handler's slot belongs to the engine's thread.
    OnEngineThread([](void* e) { relay_set_navigation_completed_callback(e); });
}

void edgeWebView::SetNavigationStartingCallback(NavigationStartingCallback callback) {
    if (engine() == nullptr) return;
    Store(&BindingState::navigation_starting, std::move(callback));
    // The handler's slot belongs to the engine's thread.
    OnEngineThread([](void* e) { relay_set_navigation_starting_callback(e); });
}

void edgeWebView::SetNewWindowRequestedCallback(NewWindowRequestedCallback callback) {
    if (engine() == nullptr) return;
    Store(&BindingState::new_window_requested, std::move(callback));
    // The handler's slot belongs to the engine's thread.
    OnEngineThread([](void* e) { relay_set_new_window_requested_callback(e); });
}

void edgeWebView::SetSize(int width, int height, SizeHint hint) {
    if (void* e = engine_on_thread(__func__)) webview_set_size(e, width, height, hint);
}

void edgeWebView::SetUserAgent(const std::string& user_agent) {
    if (void* e = engine_on_thread(__func__)) webview_set_user_agent(e, user_agent.c_str());
}

void edgeWebView::SetWindowTitle(const std::string& title) {
    if (void* e = engine_on_thread(__func__)) webview_set_title(e, title.c_str());
}

void edgeWebView::Show() {
    if (void* e = engine_on_thread(__func__)) webview_show(e);
}

void edgeWebView::Stop() {
    if (void* e = engine_on_thread(__func__)) webview_stop(e);
}

void edgeWebView::Terminate() {
    if (void* e = engine_on_thread(__func__)) webview_terminate(e);
}

void* edgeWebView::Window() {
    void* e = engine_on_thread(__func__);
    return e == nullptr ? nullptr : webview_get_window(e);
}

}  // namespace tavorn
