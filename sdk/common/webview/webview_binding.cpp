#include "sdk/common/webview/webview_binding.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/common/webview/webview_binding_texts.h"
#include "sdk/common/webview/webview_c_api.h"

namespace tavorn {
namespace {

// Entries remember the web view that stored them, so that its Destroy can take
// out what its engine will never run.
struct DispatchEntry {
    std::function<void()> fn;
    const void* owner = nullptr;
};

struct BoundEntry {
    BoundFunction fn;
    const void* owner = nullptr;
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
std::vector<typename Table::mapped_type> TakeOwned(Table& table, const void* owner) {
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
    return std::make_shared<edgeWebView>(webview_create(debug ? 1 : 0, window, parent));
}

Status edgeWebView::Bind(const std::string& bridge, const std::string& name, BoundFunction fn) {
    void* e = engine();
    if (e == nullptr) return {};
    if (!fn) return Failure(binding_texts::kEmptyFunction);
    const std::string key = BindingKey(bridge, name);
    uintptr_t number = 0;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        // The engine keeps the first binding of a key; a second would never be called.
        for (const auto& [n, entry] : s.bindings) {
            if (entry.owner == this && entry.key == key) return Failure(binding_texts::kAlreadyBound);
        }
        number = FreeNumber(s.bindings, s.binding_counter);
        s.bindings[number] = BoundEntry{std::move(fn), this, key};
    }
    relay_bind(e, bridge.c_str(), name.c_str(), reinterpret_cast<void*>(number));
    return {};
}

Status edgeWebView::Unbind(const std::string& bridge, const std::string& name) {
    void* e = engine();
    if (e == nullptr) return {};
    relay_unbind(e, bridge.c_str(), name.c_str());
    const std::string key = BindingKey(bridge, name);
    BoundFunction removed;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        for (auto it = s.bindings.begin(); it != s.bindings.end(); ++it) {
            if (it->second.owner == this && it->second.key == key) {
                removed = std::move(it->second.fn);
                s.bindings.erase(it);
                break;
            }
        }
    }
    return {};
}

bool edgeWebView::CanGoBack() {
    void* e = engine();
    return e != nullptr && webview_can_go_back(e);
}
bool edgeWebView::CanGoForward() {
    void* e = engine();
    return e != nullptr && webview_can_go_forward(e);
}

void edgeWebView::CapturePreview(const std::string& path, CapturePreviewCallback callback) {
    void* e = engine();
    if (e == nullptr) return;
    Store(&BindingState::capture_preview, std::move(callback));
    relay_capture_preview(e, path.c_str());
}

void edgeWebView::ClearCaches() {
    if (void* e = engine()) webview_clear_browsing_data(e);
}

void edgeWebView::ClearCookies() {
    if (void* e = engine()) webview_clear_cookies(e);
}

void* edgeWebView::Controller() {
    void* e = engine();
    return e == nullptr ? nullptr : webview_get_native_handle(e, WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER);
}

void edgeWebView::Destroy() {
    void* e = engine();
    if (e == nullptr) return;
    webview_destroy(e);
    // Work the engine drained has run; whatever it still held was freed with it,
    // so its entries would never be taken out.
    std::vector<DispatchEntry> orphaned_work;
    std::vector<BoundEntry> orphaned_bindings;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        orphaned_work = TakeOwned(s.dispatch, this);
        orphaned_bindings = TakeOwned(s.bindings, this);
    }
    // The functions are destroyed here, outside the lock: what they hold may dispatch.
    engine_.store(nullptr);
}

void edgeWebView::Dispatch(std::function<void()> fn) {
    void* e = engine();
    if (e == nullptr || !fn) return;
    uintptr_t number = 0;
    {
        BindingState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        number = FreeNumber(s.dispatch, s.dispatch_counter);
        s.dispatch[number] = DispatchEntry{std::move(fn), this};
    }
    relay_dispatch(e, reinterpret_cast<void*>(number));
}

void edgeWebView::Eval(const std::string& script) {
    if (void* e = engine()) webview_eval(e, script.c_str());
}

void edgeWebView::ExecuteScript(const std::string& script, ExecuteScriptCallback callback) {
    void* e = engine();
    if (e == nullptr) return;
    Store(&BindingState::execute_script, std::move(callback));
    relay_execute_script(e, script.c_str());
}

std::string edgeWebView::GetTitle() {
    void* e = engine();
    return e == nullptr ? std::string() : TakeEngineText(webview_get_title(e));
}

std::string edgeWebView::GetUrl() {
    void* e = engine();
    return e == nullptr ? std::string() : TakeEngineText(webview_get_url(e));
}

std::string edgeWebView::GetUserAgent() {
    void* e = engine();
    return e == nullptr ? std::string() : TakeEngineText(webview_get_user_agent(e));
}

void edgeWebView::GoBack() {
    if (void* e = engine()) webview_navigate_back(e);
}

void edgeWebView::GoForward() {
    if (void* e = engine()) webview_navigate_forward(e);
}

void edgeWebView::Hide() {
    if (void* e = engine()) webview_hide(e);
}

void edgeWebView::Init(const std::string& script) {
    if (void* e = engine()) webview_init(e, script.c_str());
}

bool edgeWebView::IsShowing() {
    void* e = engine();
    return e != nullptr && webview_is_showing(e);
}

void edgeWebView::Navigate(const std::string& url) {
    if (void* e = engine()) webview_navigate(e, url.c_str());
}

void edgeWebView::Reload() {
    if (void* e = engine()) webview_reload(e);
}

void edgeWebView::Run() {
    if (void* e = engine()) webview_run(e);
}

void edgeWebView::SetDefaultBackgroundColor(int alpha, int red, int green, int blue) {
    if (void* e = engine()) webview_set_default_background_color(e, alpha, red, green, blue);
}

void edgeWebView::SetHtml(const std::string& html) {
    if (void* e = engine()) webview_set_html(e, html.c_str());
}

void edgeWebView::SetNavigationCompletedCallback(NavigationCompletedCallback callback) {
    void* e = engine();
    if (e == nullptr) return;
    Store(&BindingState::navigation_completed, std::move(callback));
    relay_set_navigation_completed_callback(e);
}

void edgeWebView::SetNavigationStartingCallback(NavigationStartingCallback callback) {
    void* e = engine();
    if (e == nullptr) return;
    Store(&BindingState::navigation_starting, std::move(callback));
    relay_set_navigation_starting_callback(e);
}

void edgeWebView::SetNewWindowRequestedCallback(NewWindowRequestedCallback callback) {
    void* e = engine();
    if (e == nullptr) return;
    Store(&BindingState::new_window_requested, std::move(callback));
    relay_set_new_window_requested_callback(e);
}

void edgeWebView::SetSize(int width, int height, SizeHint hint) {
    if (void* e = engine()) webview_set_size(e, width, height, hint);
}

void edgeWebView::SetUserAgent(const std::string& user_agent) {
    if (void* e = engine()) webview_set_user_agent(e, user_agent.c_str());
}

void edgeWebView::SetWindowTitle(const std::string& title) {
    if (void* e = engine()) webview_set_title(e, title.c_str());
}

void edgeWebView::Show() {
    if (void* e = engine()) webview_show(e);
}

void edgeWebView::Stop() {
    if (void* e = engine()) webview_stop(e);
}

void edgeWebView::Terminate() {
    if (void* e = engine()) webview_terminate(e);
}

void* edgeWebView::Window() {
    void* e = engine();
    return e == nullptr ? nullptr : webview_get_window(e);
}

}  // namespace tavorn
