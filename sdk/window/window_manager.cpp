#include "sdk/window/window_manager.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/win_handle.h"
#include "sdk/common/model/worker_thread.h"
#include "sdk/common/webview/webview_binding.h"
#include "sdk/window/open_in_browser.h"
#include "sdk/window/window_helpers.h"
#include "sdk/window/window_placement.h"
#include "sdk/window/window_texts.h"

namespace tavorn {
namespace {

using ListenerList = std::vector<WindowEvents>;

struct Registries {
    std::mutex windows_lock;
    std::map<WindowId, std::shared_ptr<WebView>> windows;
    // Lists are replaced, never changed in place, so a snapshot stays valid.
    std::mutex listeners_lock;
    std::map<WindowId, std::shared_ptr<const ListenerList>> listeners;
};

// Never destroyed: window threads may still run while the process ends.
Registries& State() {
    static Registries* state = new Registries;
    return *state;
}

std::atomic<WindowId> g_last_id{0};
std::atomic<window_detail::LoopEndedFn> g_loop_ended{nullptr};

// The window this thread runs. The binding's event callbacks are process-wide,
// but each engine raises its events on its own window's thread, so the thread
// tells whose event it is.
struct ThreadWindow {
    WindowId id = kNoWindow;  // until it is registered
    std::shared_ptr<WebView> view;
    HWND window = nullptr;  // once the engine made it
    bool open_new_windows_in_browser = false;
    bool destroyed = false;  // read and written on this thread only
};
thread_local ThreadWindow* t_window = nullptr;

std::shared_ptr<WebView> TakeWindow(WindowId id) {
    Registries& s = State();
    std::lock_guard<std::mutex> hold(s.windows_lock);
    auto it = s.windows.find(id);
    if (it == s.windows.end()) return nullptr;
    std::shared_ptr<WebView> view = std::move(it->second);
    s.windows.erase(it);
    return view;
}

void ForgetListeners(WindowId id) {
    std::shared_ptr<const ListenerList> dropped;  // destroyed outside the lock
    Registries& s = State();
    std::lock_guard<std::mutex> hold(s.listeners_lock);
    auto it = s.listeners.find(id);
    if (it == s.listeners.end()) return;
    dropped = std::move(it->second);
    s.listeners.erase(it);
}

std::shared_ptr<const ListenerList> Listeners(WindowId id) {
    Registries& s = State();
    std::lock_guard<std::mutex> hold(s.listeners_lock);
    auto it = s.listeners.find(id);
    return it == s.listeners.end() ? nullptr : it->second;
}

void notifyUrl(WindowId id, const std::string& address) {
    if (auto list = Listeners(id))
        for (const WindowEvents& listener : *list)
            if (listener.OnUrl) listener.OnUrl(address);
}

void notifyLoaded(WindowId id) {
    if (auto list = Listeners(id))
        for (const WindowEvents& listener : *list)
            if (listener.OnLoaded) listener.OnLoaded();
}

// Ends this thread's engine once, whichever close comes first.
void DestroyThreadWindow() {
    ThreadWindow* w = t_window;
    if (w == nullptr || w->destroyed || !w->view) return;
    w->destroyed = true;
    w->view->Destroy();
}

// Taking the view out of the registry is the one step that lets only one caller
// ask a window to go. Its engine is destroyed on its own thread; that destruction
// posts no quit, so the loop is ended here too.
void closeWindowById(WindowId id) {
    if (std::shared_ptr<WebView> view = TakeWindow(id)) {
        view->Dispatch([] {
            DestroyThreadWindow();
            PostQuitMessage(0);
        });
    }
    ForgetListeners(id);
}

// After the loop: the registries forget the window, and an engine that no close
// destroyed yet (the player closed the window) is released here, on its thread,
// instead of by work dispatched to a loop that no longer runs.
void endWindow(const ThreadWindow& self) {
    if (self.id != kNoWindow) {
        TakeWindow(self.id);
        ForgetListeners(self.id);
    }
    DestroyThreadWindow();
    // The engine's teardown replaced the window's procedure first, so the close
    // filter (and the login it holds) would otherwise stay until this worker ends.
    if (self.window != nullptr) forgetSubclass(self.window);
}

void OnNavigationStarting(const std::string& address, uint64_t, bool) {
    if (ThreadWindow* w = t_window) notifyUrl(w->id, address);
}

void OnNavigationCompleted(uint64_t, bool) {
    if (ThreadWindow* w = t_window) notifyLoaded(w->id);
}

void OnNewWindowRequested(const std::string& address) {
    ThreadWindow* w = t_window;
    if (w == nullptr || w->destroyed) return;
    // Any other scheme would open a local file, run script in the page shown or
    // start whatever program claims it; the address is the page's, not logged.
    if (!IsWebAddress(address)) {
        log::E(log::kWebView, window_texts::kNewWindowNotWebAddress);
        return;
    }
    if (w->open_new_windows_in_browser)
        OpenInBrowser(address);
    else
        w->view->Navigate(address);
}

struct WindowRequest {
    std::string address;
    std::optional<WindowRect> rectangle;
    std::optional<WorkArea> margins;
    WindowOptions options;
    WindowCreatedFn created;
    WindowEndedFn ended;
};

void StyleAndPlace(HWND window, WindowRequest& request) {
    const WindowOptions& o = request.options;
    if (o.ParentWindow != nullptr)
        setParentWindow(window, static_cast<HWND>(o.ParentWindow));
    else if (o.OwnerWindow != nullptr)
        setOwnerWindow(window, static_cast<HWND>(o.OwnerWindow));

    if (o.Framed) {
        makeFixedCaptionFrame(window, o.OnClosed);
    } else {
        makeBorderlessPopup(window);
        if (o.CloseToDefault) closeViaDefaultProc(window);
    }

    if (request.rectangle && request.rectangle->Width > 0 && request.rectangle->Height > 0) {
        centerIfUnplaced(window, *request.rectangle);
        placeWindowDips(window, &*request.rectangle);
    } else {
        if (request.margins) *request.margins = WithoutNegativeMargins(*request.margins);
        fillWorkArea(window, request.margins ? &*request.margins : nullptr);
    }
}

// Makes the engine and its window on this thread; kNoWindow when there is none.
// Whatever it made is in `self` for the clean-up, on every way out.
WindowId createWebWindow(WindowRequest& request, ThreadWindow& self) {
    self.view = NewWebView(CurrentConfigOrDefault()->Debug, nullptr, nullptr);
    self.open_new_windows_in_browser = request.options.OpenNewWindowsInBrowser;
    t_window = &self;
    WebView* view = self.view.get();  // dispatched work runs on this thread, before the view goes
    HWND window = static_cast<HWND>(view->Window());
    self.window = window;
    // Without a runtime the engine makes nothing; when its construction gave up
    // it may have a window but no browser, which would show an empty page that
    // no login can ever finish.
    if (window == nullptr || view->Controller() == nullptr) {
        log::E(log::kWebView, window_texts::kNoEngine);
        return kNoWindow;
    }
    const WindowId id = ++g_last_id;
    self.id = id;
    {
        Registries& s = State();
        std::lock_guard<std::mutex> hold(s.windows_lock);
        s.windows[id] = self.view;
    }
    log::D(log::kWebView, window_texts::kWindowCreated + std::to_string(id));

    view->SetNavigationStartingCallback(&OnNavigationStarting);
    view->SetNavigationCompletedCallback(&OnNavigationCompleted);
    view->Dispatch([view] { view->SetNewWindowRequestedCallback(&OnNewWindowRequested); });
    if (const std::optional<Rgba> color = request.options.BackgroundColor) {
        view->Dispatch([view, c = *color] { view->SetDefaultBackgroundColor(c[3], c[0], c[1], c[2]); });
    }
    view->Navigate(request.address);
    StyleAndPlace(window, request);
    return id;
}

// A creation function that throws does not stop the window it was told about.
void Created(const WindowRequest& request, WindowId id) {
    if (!request.created) return;
    try {
        request.created(id);
    } catch (...) {
    }
}

void Ended(const WindowEndedFn& ended) {
    if (!ended) return;
    try {
        ended();
    } catch (...) {
    }
}

// The opener is told once this thread has ended too, from a worker: whoever goes
// on then (a host that exits or unloads the library right after its result)
// finds nothing of the window still running. Without a worker it is told from
// here, just before the end. Only the end function goes to the worker, dropped
// once called, so what the window's other functions hold goes with its thread.
void EndedAfterThisThread(WindowRequest& request) {
    auto ended = std::make_shared<WindowEndedFn>(std::exchange(request.ended, nullptr));
    HANDLE self = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE, FALSE,
                        0)) {
        auto thread = std::make_shared<KernelHandle>(self);
        if (StartWorker([thread, ended] {
                WaitForSingleObject(thread->get(), INFINITE);
                Ended(*ended);
                *ended = nullptr;
            }))
            return;
    }
    Ended(*ended);
}

void RunWindow(WindowRequest& request) {
    ThreadWindow self;
    WindowId id = kNoWindow;
    try {
        id = createWebWindow(request, self);
        if (id != kNoWindow) {
            Created(request, id);
            self.view->Run();
            if (const window_detail::LoopEndedFn hook = g_loop_ended.load()) hook();
        }
    } catch (...) {
        // Ends the window like any other; a caller not yet told hears of none.
    }
    endWindow(self);
    t_window = nullptr;
    // Told only once the engine is gone, so nothing of it outlives the answer.
    if (id == kNoWindow) Created(request, kNoWindow);
}

}  // namespace

void OpenWebWindow(const std::string& address, const WindowRect* rectangle, const WorkArea* margins,
                   const WindowOptions* options, WindowCreatedFn created, WindowEndedFn ended) {
    auto request = std::make_shared<WindowRequest>();
    request->address = address;
    if (rectangle) request->rectangle = *rectangle;
    if (margins) request->margins = *margins;
    if (options) request->options = *options;
    request->created = std::move(created);
    request->ended = std::move(ended);
    const bool started = StartOwnThread([request] {
        try {
            RunWindow(*request);
        } catch (...) {
            // Nothing unwinds out of the window's thread.
        }
        EndedAfterThisThread(*request);
    });
    if (!started) {
        log::E(log::kWebView, window_texts::kNoThread);
        Created(*request, kNoWindow);
        Ended(request->ended);
    }
}

void AddWindowListener(WindowId id, WindowEvents listener) {
    std::shared_ptr<const ListenerList> replaced;  // destroyed outside the lock
    Registries& s = State();
    std::lock_guard<std::mutex> hold(s.listeners_lock);
    auto& slot = s.listeners[id];
    auto list = slot ? std::make_shared<ListenerList>(*slot) : std::make_shared<ListenerList>();
    list->push_back(std::move(listener));
    replaced = std::exchange(slot, std::move(list));
}

void CloseWebWindow(WindowId id) { closeWindowById(id); }

namespace window_detail {

LoopEndedFn SetLoopEndedHookForTests(LoopEndedFn hook) { return g_loop_ended.exchange(hook); }

}  // namespace window_detail
}  // namespace tavorn
