#include "sdk/common/webview/win32_edge_engine.h"

#include "sdk/common/log/log.h"
#include "sdk/common/model/module_function.h"
#include "sdk/common/model/win_handle.h"
#include "sdk/common/webview/dark_mode.h"
#include "sdk/common/webview/runtime_lookup.h"
#include "sdk/common/webview/webview_texts.h"
#include "sdk/common/webview/window_dpi.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

namespace webview::detail {

std::atomic<DWORD>& construction_time_limit_ms() {
    static std::atomic<DWORD> limit{kConstructionTimeLimitMs};
    return limit;
}

// Per thread: a loop ends with the last engine window of its own thread, whatever
// other threads still have open.
std::atomic<uint32_t>& window_count() {
    thread_local std::atomic<uint32_t> count{0};
    return count;
}

void engine_base::window_created() { ++window_count(); }

namespace {

// Never below 0; returns the count as it was before.
uint32_t decrement_window_count() {
    auto& count = window_count();
    uint32_t seen = count.load();
    while (seen != 0 && !count.compare_exchange_weak(seen, seen - 1)) {
    }
    return seen;
}

}  // namespace

void engine_base::window_destroyed(bool skip_termination) {
    if (decrement_window_count() > 1) return;  // other engine windows are still open
    if (!skip_termination) terminate();
}

namespace {

using work_item = std::function<void()>;

// The construction's view of the browser creation. Completions may arrive after
// construction stopped waiting (a quit message ended the pumping, or the engine
// is already gone); `finished` tells them to leave the engine alone.
struct construction_state {
    win32_edge_engine* engine = nullptr;
    std::atomic_flag waiting;
    bool finished = false;
};

LRESULT CALLBACK forwarding_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void forward_to_default(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&forwarding_window_proc));
}

// Hands the item to the message window; frees it when it cannot be posted.
bool post_work(HWND message_window, work_item* item) {
    if (message_window != nullptr &&
        PostMessageW(message_window, kDispatchMessage, 0, reinterpret_cast<LPARAM>(item)))
        return true;
    delete item;
    return false;
}

// Work still queued for a message window that is going away can never run.
void free_queued_work(HWND message_window) {
    MSG msg;
    while (PeekMessageW(&msg, message_window, kDispatchMessage, kDispatchMessage, PM_REMOVE))
        delete reinterpret_cast<work_item*>(msg.lParam);
}

void run_work(LPARAM lp) {
    std::unique_ptr<work_item> item(reinterpret_cast<work_item*>(lp));
    try {
        if (*item) (*item)();
    } catch (...) {
        // A throwing work item must not unwind through the window procedure.
    }
}

// A class left registered by an earlier load of this library points at a
// procedure that is gone; it is replaced rather than reused.
void register_class(const wchar_t* name, WNDPROC proc, HINSTANCE module, HICON icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = proc;
    wc.hInstance = module;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    if (RegisterClassExW(&wc) != 0 || GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(module, name, &existing) && existing.lpfnWndProc != proc &&
        UnregisterClassW(name, module))
        RegisterClassExW(&wc);
}

// The main class's icon, loaded once: every load makes a new handle, and the
// class keeps the first.
HICON class_icon(HINSTANCE module) {
    static const HICON icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(32512), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXICON),
                                                            GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    return icon;
}

// A value that names no existing window is the address of a variable holding one.
HWND resolve_window(void* value) {
    if (value == nullptr) return nullptr;
    HWND as_window = static_cast<HWND>(value);
    if (IsWindow(as_window)) return as_window;
    return *static_cast<HWND*>(value);
}

win32_edge_engine* engine_from_window(HWND hwnd) {
    return reinterpret_cast<win32_edge_engine*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// On WM_NCCREATE: the engine from the creation parameter, stored in the window.
win32_edge_engine* adopt_engine(HWND hwnd, LPARAM lp) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* engine = static_cast<win32_edge_engine*>(create->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
    return engine;
}

int scale(int value, long long to_dpi, int from_dpi) {
    if (from_dpi <= 0) return value;  // no DPI seen yet: nothing to scale from
    return static_cast<int>(value * to_dpi / from_dpi);
}

// The runtime must answer with a version (loader), or be recorded in the registry.
bool runtime_present(HMODULE loader) {
    auto get_version =
        tavorn::ModuleFunction<GetAvailableCoreWebView2BrowserVersionStringFn>(loader, texts::kGetVersionExport);
    if (get_version == nullptr) return find_runtime().found;
    tavorn::CoTaskText version;
    const HRESULT hr = get_version(nullptr, version.put());
    return SUCCEEDED(hr) && version;
}

// One environment-creation attempt: through the loader when it offers the
// call, else straight through the runtime the registry names. A runtime library
// loaded here joins `kept`: what it made runs its code until the engine is gone.
HRESULT create_environment(HMODULE loader, const std::wstring& user_data_folder,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler,
                           std::vector<HMODULE>& kept) {
    auto create = tavorn::ModuleFunction<CreateCoreWebView2EnvironmentWithOptionsFn>(loader,
                                                                                     texts::kCreateEnvironmentExport);
    if (create != nullptr) return create(nullptr, user_data_folder.c_str(), nullptr, handler);

    const runtime_location runtime = find_runtime();
    if (!runtime.found) return static_cast<HRESULT>(0xFFFFFFFF);
    HMODULE library = tavorn::LoadLibraryFrom(tavorn::LibraryFolder::FullPath, runtime.dll_path.c_str());
    if (library == nullptr) {
        const DWORD error = GetLastError();
        return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    kept.push_back(library);
    auto create_internal = tavorn::ModuleFunction<CreateWebViewEnvironmentWithOptionsInternalFn>(
        library, texts::kCreateEnvironmentInternalExport);
    const HRESULT hr = create_internal != nullptr
                           ? create_internal(true, runtime.runtime_kind, user_data_folder.c_str(), nullptr, handler)
                           : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return hr;
}

// The browser's user data lives under the user's application data, named after the host.
bool user_data_folder(std::wstring& folder) {
    wchar_t module_path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module_path, MAX_PATH);
    wchar_t app_data[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data))) return false;
    wchar_t combined[MAX_PATH] = {};
    if (PathCombineW(combined, app_data, PathFindFileNameW(module_path)) == nullptr) return false;
    folder = combined;
    return true;
}

}  // namespace

win32_edge_engine::win32_edge_engine(bool debug, void* window, void* parent) {
    main_thread_id = GetCurrentThreadId();
    loader_library = tavorn::LoadLibraryFrom(tavorn::LibraryFolder::HostOrThisLibrary, texts::kLoaderLibrary);
    dpi = 0;
    owns_window = window == nullptr;

    if (!runtime_present(loader_library)) return;

    HINSTANCE module = GetModuleHandleA(nullptr);
    if (!owns_window) {
        main_window = resolve_window(window);
        dpi = get_window_dpi(main_window);
    } else {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (hr != S_OK && hr != S_FALSE) return;
        com_initialised = true;
        set_process_dpi_awareness();
        register_class(texts::kMainClass, &main_window_proc, module, class_icon(module));
        HWND owner = resolve_window(parent);
        CreateWindowExW(0, texts::kMainClass, L"", 0, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, owner, nullptr, module,
                        this);
        if (main_window == nullptr) return;
        window_created();
        dpi = get_window_dpi(main_window);
    }

    register_class(texts::kWidgetClass, &widget_window_proc, module, nullptr);
    CreateWindowExW(WS_EX_CONTROLPARENT, texts::kWidgetClass, nullptr, WS_CHILD, 0, 0, 0, 0, main_window, nullptr,
                    module, this);
    register_class(texts::kMessageClass, &message_window_proc, module, nullptr);
    CreateWindowExW(0, texts::kMessageClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, this);

    embed(widget_window, debug, [this](const std::string& message) { receive_message(message); });
}

void win32_edge_engine::embed(HWND wnd, bool debug, webview2_com_handler::message_fn message_callback) {
    auto state = std::make_shared<construction_state>();
    state->engine = this;
    state->waiting.test_and_set();

    std::wstring folder;
    if (!user_data_folder(folder)) return;

    auto controller_created = [state](ICoreWebView2Controller* controller, ICoreWebView2* webview) {
        if (state->finished) return false;  // a late browser is not taken
        state->waiting.clear();
        if (controller == nullptr || webview == nullptr) return false;
        controller->AddRef();
        webview->AddRef();
        state->engine->controller_ = controller;
        state->engine->core_webview = webview;
        return true;
    };
    auto create_attempt = [state, folder]() -> HRESULT {
        if (state->finished) return E_ABORT;
        win32_edge_engine& engine = *state->engine;
        return create_environment(engine.loader_library, folder, engine.com_handler, engine.runtime_libraries);
    };
    com_handler = new webview2_com_handler(wnd, std::move(message_callback), std::move(controller_created),
                                           std::move(create_attempt));

    com_handler->try_create();

    // Pumped until the browser arrives or creation gives up, a quit message comes,
    // or the time limit passes: a runtime that never answers must not hold the
    // thread behind a hidden window.
    const DWORD limit = construction_time_limit_ms().load();
    const ULONGLONG deadline = GetTickCount64() + limit;
    bool quit = false;
    while (state->waiting.test_and_set()) {
        // Checked every round: a steady stream of messages must not keep it off.
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            tavorn::log::W(tavorn::log::kWebView,
                           texts::kCreationTimedOut + std::to_string(limit) + texts::kCreationTimedOutEnd);
            break;
        }
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
            continue;
        }
        if (msg.message == WM_QUIT) {
            quit = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    state->finished = true;
    if (quit || controller_ == nullptr || core_webview == nullptr) return;

    if (FAILED(core_webview->get_Settings(&settings)) || settings == nullptr) return;
    if (FAILED(settings->put_AreDevToolsEnabled(debug ? TRUE : FALSE))) return;
    if (FAILED(settings->put_IsStatusBarEnabled(FALSE))) return;
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);

    core_webview->AddScriptToExecuteOnDocumentCreated(texts::kStartupScript, nullptr);

    RECT bounds;
    if (widget_window != nullptr && GetClientRect(widget_window, &bounds)) controller_->put_Bounds(bounds);
    controller_->put_IsVisible(TRUE);
}

win32_edge_engine::~win32_edge_engine() {
    if (com_handler) {
        // The runtime may hold the handler past this engine: nothing it calls later may reach us.
        com_handler->message_callback = nullptr;
        com_handler->create_attempt = nullptr;
        com_handler->navigation_starting_callback = nullptr;
        com_handler->navigation_completed_callback = nullptr;
        com_handler->new_window_requested_callback = nullptr;
        com_handler->capture_preview_callback = nullptr;
        com_handler->execute_script_callback = nullptr;
        com_handler->remove_registrations(core_webview);
    }
    // The browser ends here, not whenever the runtime notices it is let go.
    if (controller_) controller_->Close();
    if (core_webview) {
        core_webview->Release();
        core_webview = nullptr;
    }
    if (controller_) {
        controller_->Release();
        controller_ = nullptr;
    }
    if (settings) {
        settings->Release();
        settings = nullptr;
    }
    // Released last: while the runtime still holds it, a completion may still
    // come, and the runtime's code with it.
    bool completions_possible = false;
    if (com_handler) {
        completions_possible = com_handler->Release() != 0;
        com_handler = nullptr;
    }

    if (widget_window) forward_to_default(widget_window);
    if (main_window && owns_window) forward_to_default(main_window);
    if (widget_window) {
        DestroyWindow(widget_window);
        widget_window = nullptr;
    }
    if (main_window) {
        if (owns_window) {
            DestroyWindow(main_window);
            decrement_window_count();
        }
        main_window = nullptr;
    }

    if (owns_window) deplete_run_loop_event_queue();

    if (message_window) {
        forward_to_default(message_window);
        free_queued_work(message_window);
        DestroyWindow(message_window);
        message_window = nullptr;
    }

    if (completions_possible) {
        // Freed from the completion itself, the library would unload the code
        // that is calling us; it stays loaded instead.
        tavorn::log::D(tavorn::log::kWebView, texts::kRuntimeKeptLoaded);
    } else {
        for (HMODULE library : runtime_libraries) FreeLibrary(library);
        if (loader_library) FreeLibrary(loader_library);
    }
    runtime_libraries.clear();
    loader_library = nullptr;
    if (com_initialised) CoUninitialize();
}

int win32_edge_engine::run() {
    if (owns_window) {
        if (main_window) {
            ShowWindow(main_window, SW_SHOW);
            UpdateWindow(main_window);
            SetFocus(main_window);
        }
        if (widget_window) {
            ShowWindow(widget_window, SW_SHOW);
            UpdateWindow(widget_window);
        }
        if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    } else if (widget_window) {
        ShowWindow(widget_window, SW_SHOW);
        UpdateWindow(widget_window);
    }
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return got;
}

void win32_edge_engine::terminate() { PostQuitMessage(0); }

void win32_edge_engine::dispatch(std::function<void()> work) {
    post_work(message_window, new work_item(std::move(work)));
}

void win32_edge_engine::deplete_run_loop_event_queue() {
    bool done = false;
    // Posted messages run in order: once this item has run, so has all work before it.
    if (!post_work(message_window, new work_item([&done] { done = true; }))) return;
    while (!done) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

LRESULT CALLBACK win32_edge_engine::main_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        win32_edge_engine* engine = adopt_engine(hwnd, lp);
        if (engine) engine->main_window = hwnd;
        enable_non_client_dpi_scaling(hwnd);
        apply_dark_mode(hwnd);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    win32_edge_engine* engine = engine_from_window(hwnd);
    if (engine == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);

    switch (msg) {
    case WM_DESTROY:
        engine->main_window = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        engine->window_destroyed(false);
        return 0;
    case WM_SIZE:
        if (engine->widget_window) {
            RECT r;
            if (GetClientRect(GetParent(engine->widget_window), &r))
                MoveWindow(engine->widget_window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE && engine->controller_)
            engine->controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTINGCHANGE:
        if (lp != 0 && lstrcmpW(reinterpret_cast<LPCWSTR>(lp), texts::kColorSetChange) == 0)
            apply_dark_mode(engine->main_window);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        if (engine->max_size.x > 0 && engine->max_size.y > 0) {
            info->ptMaxSize = engine->max_size;
            info->ptMaxTrackSize = engine->max_size;
        }
        if (engine->min_size.x > 0 && engine->min_size.y > 0) info->ptMinTrackSize = engine->min_size;
        return 0;
    }
    case WM_DPICHANGED: {
        const int new_dpi = HIWORD(wp);
        RECT client{};
        GetClientRect(engine->main_window, &client);
        const int width = scale(client.right - client.left, new_dpi, engine->dpi);
        const int height = scale(client.bottom - client.top, new_dpi, engine->dpi);
        const window_size size = window_size_for_client(engine->main_window, width, height, new_dpi);
        SetWindowPos(engine->main_window, nullptr, 0, 0, size.width, size.height,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
        engine->dpi = new_dpi;
        return 0;
    }
    case WM_GETDPISCALEDSIZE: {
        auto* size = reinterpret_cast<SIZE*>(lp);
        RECT client{};
        GetClientRect(engine->main_window, &client);
        size->cx = scale(client.right - client.left, static_cast<long long>(wp), engine->dpi);
        size->cy = scale(client.bottom - client.top, static_cast<long long>(wp), engine->dpi);
        return TRUE;
    }
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK win32_edge_engine::widget_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        if (win32_edge_engine* engine = adopt_engine(hwnd, lp)) engine->widget_window = hwnd;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    win32_edge_engine* engine = engine_from_window(hwnd);
    if (engine == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_DESTROY:
        engine->widget_window = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return 0;
    case WM_SIZE:
        if (engine->widget_window && engine->controller_) {
            RECT r;
            if (GetClientRect(engine->widget_window, &r)) engine->controller_->put_Bounds(r);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK win32_edge_engine::message_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        if (win32_edge_engine* engine = adopt_engine(hwnd, lp)) engine->message_window = hwnd;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    win32_edge_engine* engine = engine_from_window(hwnd);
    if (engine == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_DESTROY:
        free_queued_work(hwnd);
        engine->message_window = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return 0;
    case kDispatchMessage:
        if (lp != 0) run_work(lp);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace webview::detail
