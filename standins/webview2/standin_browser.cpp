#include "standins/webview2/standin_browser.h"

#include "standins/webview2/standin_event_args.h"
#include "standins/webview2/standin_preview_image.h"
#include "standins/webview2/standin_profile.h"
#include "standins/webview2/standin_pump.h"
#include "standins/webview2/standin_settings.h"

#include <winhttp.h>

#include <atomic>
#include <iterator>
#include <cwctype>
#include <thread>

namespace standin {
namespace {

// Web error statuses as the runtime numbers them.
constexpr int kErrorUnknown = 0;
constexpr int kErrorCertificateInvalid = 5;
constexpr int kErrorTimeout = 7;
constexpr int kErrorCannotConnect = 12;
constexpr int kErrorHostNotResolved = 13;
constexpr int kErrorCanceled = 14;
constexpr int kErrorRedirectFailed = 15;
constexpr int kErrorUnexpected = 16;

constexpr int kMaxRedirects = 20;

std::atomic<UINT64> g_navigation_ids{0};

int WebErrorFor(DWORD winhttp_error) {
    switch (winhttp_error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return kErrorCannotConnect;
    case ERROR_WINHTTP_TIMEOUT:
        return kErrorTimeout;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return kErrorHostNotResolved;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        return kErrorCertificateInvalid;
    default:
        return kErrorUnexpected;
    }
}

bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The text of a page's <title>, when it has one.
std::wstring TitleOf(const std::wstring& page) {
    std::wstring lower = page;
    for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    size_t open = lower.find(L"<title>");
    if (open == std::wstring::npos) return {};
    size_t close = lower.find(L"</title>", open);
    if (close == std::wstring::npos) return {};
    return page.substr(open + 7, close - open - 7);
}

std::wstring JsonQuote(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (c < 0x20) {
                wchar_t buf[8];
                swprintf(buf, 8, L"\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + L"\"";
}

HRESULT PutBool(BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
}

}  // namespace

Browser::Browser(ICoreWebView2Environment* environment, std::wstring user_data_folder)
    : record_(std::make_shared<BrowserRecord>()),
      environment_(environment),
      user_data_folder_(std::move(user_data_folder)),
      pump_(ThreadPump()) {
    record_->live = this;
    record_->pump = pump_;
    std::lock_guard<std::mutex> lock(StateLock());
    TheState().browsers.push_back(record_);
}

Browser::~Browser() {
    std::lock_guard<std::mutex> lock(StateLock());
    record_->live = nullptr;
}

bool Browser::Answers(REFIID iid) const {
    // ids[n - 1] is ICoreWebView2_n (ids[0] the first interface).
    static const IID* const ids[] = {
        &IID_ICoreWebView2,    &IID_ICoreWebView2_2,  &IID_ICoreWebView2_3,  &IID_ICoreWebView2_4,
        &IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,  &IID_ICoreWebView2_7,  &IID_ICoreWebView2_8,
        &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10, &IID_ICoreWebView2_11, &IID_ICoreWebView2_12,
        &IID_ICoreWebView2_13,
    };
    // An older runtime has none of the newer interfaces.
    const int level = CurrentHooks().webview_interface_level;
    for (int n = 0; n < level && n < static_cast<int>(std::size(ids)); ++n) {
        if (iid == *ids[n]) return true;
    }
    return false;
}

void Browser::Close() {
    if (closed_) return;
    closed_ = true;
    current_ = 0;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        record_->closed = true;
    }
    // Handlers go now, so an engine that let its controller go hears nothing more.
    on_starting_.Clear();
    on_completed_.Clear();
    on_message_.Clear();
    on_permission_.Clear();
    on_new_window_.Clear();
}

void Browser::Post(std::function<void(Browser&)> work) {
    Ref<Browser> self(this);
    PostWork(pump_, [self, work = std::move(work)] {
        if (!self->closed_) work(*self.get());
    });
}

template <typename Handler>
HRESULT Browser::Register(EventList<Handler>& list, Handler* handler, EventRegistrationToken* token) {
    if (closed_) return kInvalidState;
    const HRESULT hr = list.Add(handler, token, next_token_++);
    if (SUCCEEDED(hr)) {
        std::lock_guard<std::mutex> lock(StateLock());
        ++record_->registrations;
    }
    return hr;
}

template <typename Handler>
HRESULT Browser::Unregister(EventList<Handler>& list, EventRegistrationToken token) {
    if (list.Remove(token)) {
        std::lock_guard<std::mutex> lock(StateLock());
        --record_->registrations;
        ++record_->removed_registrations;
    }
    return S_OK;
}

// ------------------------------------------------------------ navigation

HRESULT Browser::Navigate(LPCWSTR uri) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!uri) return E_POINTER;
    std::wstring address = uri;
    if (!HasScheme(address)) return E_INVALIDARG;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        record_->navigations.push_back(address);
    }
    Begin(address, HistoryStep::Push);
    return S_OK;
}

HRESULT Browser::NavigateToString(LPCWSTR html) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!html) return E_POINTER;
    std::wstring page = html;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        record_->navigations.push_back(page);
    }
    std::wstring title = TitleOf(page);
    Begin(L"about:blank", HistoryStep::Push);
    Post([title](Browser& b) { b.title_ = title.empty() ? L"about:blank" : title; });
    return S_OK;
}

void Browser::Begin(const std::wstring& uri, HistoryStep step, size_t move_to) {
    if (current_ != 0) Finish(current_, false, kErrorCanceled);
    UINT64 id = ++g_navigation_ids;
    current_ = id;
    Post([=](Browser& b) { b.Start(id, uri, false, 0, step, move_to); });
}

void Browser::Start(UINT64 id, const std::wstring& uri, bool redirected, int hops, HistoryStep step, size_t move_to) {
    if (closed_ || current_ != id) return;
    bool fail_getters = CurrentHooks().fail_argument_getters;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        record_->navigation_starting.push_back({uri, id, redirected});
    }
    Ref<NavigationStartingArgs> args = Ref<NavigationStartingArgs>::Adopt(
        new NavigationStartingArgs(uri, id, redirected, fail_getters));
    for (auto& h : on_starting_.Copy()) h->Invoke(this, args.get());
    if (closed_ || current_ != id) return;
    if (args->cancelled()) {
        Finish(id, false, kErrorCanceled);
        return;
    }
    switch (step) {
    case HistoryStep::Push:
        if (!history_.empty()) history_.resize(history_index_ + 1);
        history_.push_back(uri);
        history_index_ = history_.size() - 1;
        break;
    case HistoryStep::Replace:
    case HistoryStep::Stay:
        if (history_.empty()) history_.push_back(uri);
        else history_[history_index_] = uri;
        break;
    case HistoryStep::Move:
        if (move_to < history_.size()) history_index_ = move_to;
        break;
    }
    if (!IsHttpUrl(uri)) {
        title_ = uri;
        Finish(id, true, kErrorUnknown);
        return;
    }
    std::wstring agent;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        agent = record_->settings.user_agent;
    }
    std::shared_ptr<HttpSession> session = session_->Get();
    std::shared_ptr<BrowserRecord> record = record_;
    HWND pump = pump_;
    AddPending(1);
    std::thread([=] {
        FetchResult result = FetchOnce(session, uri, agent);
        PostWork(pump, [=] {
            Browser* live = nullptr;
            {
                std::lock_guard<std::mutex> lock(StateLock());
                live = record->live;
                if (live && !live->TryAddRef()) live = nullptr;
            }
            if (!live) return;
            Ref<Browser> b = Ref<Browser>::Adopt(live);
            b->OnHop(id, uri, hops, result);
        });
        AddPending(-1);
    }).detach();
}

void Browser::OnHop(UINT64 id, const std::wstring& uri, int hops, const FetchResult& result) {
    if (closed_ || current_ != id) return;
    if (!result.ok) {
        Finish(id, false, WebErrorFor(result.error));
        return;
    }
    if (IsRedirect(result.status) && !result.location.empty()) {
        if (hops >= kMaxRedirects) {
            Finish(id, false, kErrorRedirectFailed);
            return;
        }
        Start(id, ResolveUrl(uri, result.location), true, hops + 1, HistoryStep::Replace, 0);
        return;
    }
    std::wstring title = TitleOf(FromUtf8(result.body));
    title_ = title.empty() ? uri : title;
    Finish(id, result.status < 400, result.status < 400 ? kErrorUnknown : kErrorUnexpected);
}

void Browser::Finish(UINT64 id, bool success, int web_error) {
    if (current_ == id) current_ = 0;
    bool fail_getters = CurrentHooks().fail_argument_getters;
    Post([=](Browser& b) {
        {
            std::lock_guard<std::mutex> lock(StateLock());
            b.record_->navigation_completed.push_back({id, success});
        }
        Ref<NavigationCompletedArgs> args = Ref<NavigationCompletedArgs>::Adopt(new NavigationCompletedArgs(
            id, success, static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(web_error), fail_getters));
        for (auto& h : b.on_completed_.Copy()) h->Invoke(&b, args.get());
    });
}

HRESULT Browser::Reload() {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (history_.empty()) return S_OK;
    Begin(history_[history_index_], HistoryStep::Stay);
    return S_OK;
}

HRESULT Browser::Stop() {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (current_ != 0) Finish(current_, false, kErrorCanceled);
    return S_OK;
}

HRESULT Browser::get_CanGoBack(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, history_index_ > 0);
}
HRESULT Browser::get_CanGoForward(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, history_index_ + 1 < history_.size());
}

HRESULT Browser::GoBack() {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (history_index_ > 0) Begin(history_[history_index_ - 1], HistoryStep::Move, history_index_ - 1);
    return S_OK;
}

HRESULT Browser::GoForward() {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (history_index_ + 1 < history_.size()) {
        Begin(history_[history_index_ + 1], HistoryStep::Move, history_index_ + 1);
    }
    return S_OK;
}

HRESULT Browser::get_Source(LPWSTR* uri) {
    if (OffThread()) return kWrongThread;
    return CoString(history_.empty() ? std::wstring(L"about:blank") : history_[history_index_], uri);
}

HRESULT Browser::get_DocumentTitle(LPWSTR* title) {
    if (OffThread()) return kWrongThread;
    return CoString(title_, title);
}

// ------------------------------------------------------------ event registration

HRESULT Browser::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h, EventRegistrationToken* t) {
    if (OffThread()) return kWrongThread;
    return Register(on_starting_, h, t);
}
HRESULT Browser::remove_NavigationStarting(EventRegistrationToken t) {
    if (OffThread()) return kWrongThread;
    return Unregister(on_starting_, t);
}
HRESULT Browser::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h, EventRegistrationToken* t) {
    if (OffThread()) return kWrongThread;
    return Register(on_completed_, h, t);
}
HRESULT Browser::remove_NavigationCompleted(EventRegistrationToken t) {
    if (OffThread()) return kWrongThread;
    return Unregister(on_completed_, t);
}
HRESULT Browser::add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* h, EventRegistrationToken* t) {
    if (OffThread()) return kWrongThread;
    return Register(on_permission_, h, t);
}
HRESULT Browser::remove_PermissionRequested(EventRegistrationToken t) {
    if (OffThread()) return kWrongThread;
    return Unregister(on_permission_, t);
}
HRESULT Browser::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h, EventRegistrationToken* t) {
    if (OffThread()) return kWrongThread;
    return Register(on_message_, h, t);
}
HRESULT Browser::remove_WebMessageReceived(EventRegistrationToken t) {
    if (OffThread()) return kWrongThread;
    return Unregister(on_message_, t);
}
HRESULT Browser::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h, EventRegistrationToken* t) {
    if (OffThread()) return kWrongThread;
    return Register(on_new_window_, h, t);
}
HRESULT Browser::remove_NewWindowRequested(EventRegistrationToken t) {
    if (OffThread()) return kWrongThread;
    return Unregister(on_new_window_, t);
}

// ------------------------------------------------------------ scripts and messages

HRESULT Browser::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!script) return E_POINTER;
    std::wstring id = L"standin-script-" + std::to_wstring(next_script_++);
    document_scripts_.push_back({id, script});
    {
        std::lock_guard<std::mutex> lock(StateLock());
        record_->document_scripts.push_back(script);
    }
    if (handler) {
        Ref<AddScriptCompletedHandler> h(reinterpret_cast<AddScriptCompletedHandler*>(handler));
        PostWork(pump_, [h, id] { h->Invoke(S_OK, id.c_str()); });
    }
    return S_OK;
}

HRESULT Browser::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    if (OffThread()) return kWrongThread;
    if (!id) return E_POINTER;
    for (auto it = document_scripts_.begin(); it != document_scripts_.end(); ++it) {
        if (it->first == id) {
            document_scripts_.erase(it);
            break;
        }
    }
    return S_OK;
}

HRESULT Browser::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!script) return E_POINTER;
    Hooks hooks = CurrentHooks();
    if (FAILED(hooks.execute_script_call_hr)) return hooks.execute_script_call_hr;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        record_->executed_scripts.push_back(script);
    }
    if (handler) {
        Ref<ICoreWebView2ExecuteScriptCompletedHandler> h(handler);
        PostWork(pump_, [h, hooks] {
            h->Invoke(hooks.script_hr, hooks.script_json ? hooks.script_json->c_str() : nullptr);
        });
    }
    return S_OK;
}

HRESULT Browser::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format, IStream* stream,
                                ICoreWebView2CapturePreviewCompletedHandler* handler) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    HRESULT call_hr = CurrentHooks().capture_preview_call_hr;
    if (FAILED(call_hr)) return call_hr;
    if (!stream) return E_INVALIDARG;
    if (format == COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG) return E_NOTIMPL;
    if (format != COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG) return E_INVALIDARG;
    Ref<IStream> target(stream);
    Ref<ICoreWebView2CapturePreviewCompletedHandler> h(handler);
    PostWork(pump_, [target, h]() mutable {
        ULONG written = 0;
        HRESULT hr = target->Write(kPreviewJpeg, static_cast<ULONG>(kPreviewJpegSize), &written);
        if (SUCCEEDED(hr) && written != kPreviewJpegSize) hr = STG_E_MEDIUMFULL;
        target.reset();  // the file is complete before the handler hears of it
        if (h) h->Invoke(hr);
    });
    return S_OK;
}

HRESULT Browser::PostWebMessageAsJson(LPCWSTR json) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!json) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    record_->posted_json.push_back(json);
    return S_OK;
}

HRESULT Browser::PostWebMessageAsString(LPCWSTR text) {
    if (OffThread()) return kWrongThread;
    if (closed_) return kInvalidState;
    if (!text) return E_POINTER;
    std::lock_guard<std::mutex> lock(StateLock());
    record_->posted_strings.push_back(text);
    return S_OK;
}

// ------------------------------------------------------------ page acts

void Browser::PageOpenWindow(const std::wstring& uri) {
    if (closed_) return;
    Ref<NewWindowArgs> args = Ref<NewWindowArgs>::Adopt(new NewWindowArgs(uri, CurrentHooks().fail_argument_getters));
    for (auto& h : on_new_window_.Copy()) h->Invoke(this, args.get());
    std::lock_guard<std::mutex> lock(StateLock());
    record_->new_window_handled.push_back(args->handled());
}

void Browser::PageFollowLink(const std::wstring& uri) {
    if (closed_ || !HasScheme(uri)) return;
    Begin(uri, HistoryStep::Push);
}

void Browser::PagePostMessage(const std::wstring& json, std::optional<std::wstring> text) {
    if (closed_) return;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        if (!record_->settings.web_message) return;
    }
    std::wstring source = history_.empty() ? std::wstring(L"about:blank") : history_[history_index_];
    std::wstring message_json = text ? JsonQuote(*text) : json;
    Ref<WebMessageArgs> args = Ref<WebMessageArgs>::Adopt(new WebMessageArgs(source, message_json, std::move(text)));
    for (auto& h : on_message_.Copy()) h->Invoke(this, args.get());
}

void Browser::PageRequestPermission(int kind, std::optional<std::wstring> frame_uri) {
    if (closed_) return;
    std::wstring source = history_.empty() ? std::wstring(L"about:blank") : history_[history_index_];
    if (frame_uri) source = *frame_uri;
    Ref<PermissionArgs> args = Ref<PermissionArgs>::Adopt(new PermissionArgs(
        source, static_cast<COREWEBVIEW2_PERMISSION_KIND>(kind), CurrentHooks().fail_argument_getters));
    for (auto& h : on_permission_.Copy()) h->Invoke(this, args.get());
    std::lock_guard<std::mutex> lock(StateLock());
    record_->permission_states.push_back(static_cast<int>(args->state()));
}

// ------------------------------------------------------------ objects and plain values

HRESULT Browser::get_Settings(ICoreWebView2Settings** settings) {
    if (OffThread()) return kWrongThread;
    if (!settings) return E_POINTER;
    *settings = nullptr;
    if (closed_) return kInvalidState;
    if (CurrentHooks().fail_settings) return E_FAIL;
    if (!settings_) settings_ = Ref<Settings>::Adopt(new Settings(record_));
    settings_->AddRef();
    *settings = settings_.get();
    return S_OK;
}

HRESULT Browser::get_CookieManager(ICoreWebView2CookieManager** manager) {
    if (OffThread()) return kWrongThread;
    if (!manager) return E_POINTER;
    *manager = nullptr;
    if (closed_) return kInvalidState;
    *manager = new CookieManager(record_, session_);
    return S_OK;
}

HRESULT Browser::get_Environment(ICoreWebView2Environment** environment) {
    if (OffThread()) return kWrongThread;
    if (!environment) return E_POINTER;
    *environment = environment_.get();
    if (*environment) (*environment)->AddRef();
    return S_OK;
}

HRESULT Browser::get_Profile(ICoreWebView2Profile** profile) {
    if (CurrentHooks().webview_interface_level < 13) return E_NOINTERFACE;
    if (OffThread()) return kWrongThread;
    if (!profile) return E_POINTER;
    *profile = nullptr;
    if (closed_) return kInvalidState;
    std::wstring path = user_data_folder_.empty() ? std::wstring() : user_data_folder_ + L"\\EBWebView\\Default";
    *profile = new Profile(record_, session_, path, pump_);
    return S_OK;
}

HRESULT Browser::get_BrowserProcessId(UINT32* value) {
    if (OffThread()) return kWrongThread;
    if (!value) return E_POINTER;
    *value = GetCurrentProcessId();
    return S_OK;
}

HRESULT Browser::get_ContainsFullScreenElement(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, false);
}
HRESULT Browser::get_IsSuspended(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, false);
}
HRESULT Browser::get_IsMuted(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, muted_);
}
HRESULT Browser::put_IsMuted(BOOL value) {
    if (OffThread()) return kWrongThread;
    muted_ = value != FALSE;
    return S_OK;
}
HRESULT Browser::get_IsDocumentPlayingAudio(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, false);
}
HRESULT Browser::get_IsDefaultDownloadDialogOpen(BOOL* value) {
    if (OffThread()) return kWrongThread;
    return PutBool(value, false);
}
HRESULT Browser::get_StatusBarText(LPWSTR* value) {
    if (OffThread()) return kWrongThread;
    return CoString(L"", value);
}

}  // namespace standin
