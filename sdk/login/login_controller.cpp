#include "sdk/login/login_controller.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/account/records/login_record.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/json_text.h"
#include "sdk/common/model/text_format.h"
#include "sdk/common/model/work_area.h"
#include "sdk/common/model/worker_thread.h"
#include "sdk/login/login_controller_texts.h"
#include "sdk/login/login_page_url.h"
#include "sdk/login/login_state_listeners.h"
#include "sdk/login/redirect_handler.h"
#include "sdk/store/kv_store.h"
#include "sdk/window/locale_names.h"
#include "sdk/window/window_manager.h"

namespace tavorn {
namespace {

namespace texts = login_controller_texts;

// The window is closed this long after the end-of-login address, whatever the
// redirect handling's outcome.
constexpr DWORD kCloseDelayMs = 500;

// One login's state, shared by the window's callbacks and the redirect's. The login
// reports exactly once, and only once its window is gone, so that a player's close
// of a window still showing reaches the listener before the outcome and never after
// it. Whichever holder lets go of it last ends a login that never reported.
class LoginRun {
public:
    LoginRun(std::shared_ptr<LoginListener> listener, Platform platform)
        : listener_(std::move(listener)), platform_(platform) {}
    LoginRun(const LoginRun&) = delete;
    LoginRun& operator=(const LoginRun&) = delete;

    ~LoginRun() {
        try {
            Fail(windowId_.load(), NewSdkError(1002));
            WindowGone();
        } catch (...) {
        }
    }

    Platform platform() const { return platform_; }
    LoginListener& listener() const { return *listener_; }
    std::int32_t windowId() const { return windowId_.load(); }
    void setWindowId(std::int32_t id) { windowId_.store(id); }

    void Fail(std::int32_t windowId, const SdkError& error) { Settle({windowId, error, {}}); }
    void Succeed(std::int32_t windowId, const LoginSuccessInfo& info) { Settle({windowId, std::nullopt, info}); }

    // The window is gone: an outcome known already is reported now, a later one
    // as soon as it is known.
    void WindowGone() {
        std::optional<Outcome> held;
        {
            std::lock_guard<std::mutex> hold(lock_);
            windowGone_ = true;
            held = std::exchange(pending_, std::nullopt);
        }
        if (held) Deliver(*held);
    }

    // The first end-of-login address of a window still open is handled; a later one,
    // or one after the player closed the window, is not.
    bool BeginRedirect() {
        Phase expected = Phase::kWaiting;
        return phase_.compare_exchange_strong(expected, Phase::kRedirected);
    }
    // True when the login had not reached its end: it ends here.
    bool ClosedBeforeTheEnd() {
        Phase expected = Phase::kWaiting;
        return phase_.compare_exchange_strong(expected, Phase::kClosedByPlayer);
    }

private:
    enum class Phase { kWaiting, kRedirected, kClosedByPlayer };

    struct Outcome {
        std::int32_t windowId = kNoWindow;
        std::optional<SdkError> error;  // none: the login succeeded with `info`
        LoginSuccessInfo info;
    };

    // Keeps the first outcome; the listener hears it outside the lock.
    void Settle(Outcome outcome) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (settled_) return;
            settled_ = true;
            if (!windowGone_) {
                pending_ = std::move(outcome);
                return;
            }
        }
        Deliver(outcome);
    }

    void Deliver(const Outcome& outcome) {
        if (outcome.error)
            listener_->OnLoginFailed(outcome.windowId, *outcome.error);
        else
            listener_->OnLoginSuccess(outcome.windowId, outcome.info);
    }

    std::shared_ptr<LoginListener> listener_;
    const Platform platform_;
    std::atomic<std::int32_t> windowId_{kNoWindow};
    std::atomic<Phase> phase_{Phase::kWaiting};
    std::mutex lock_;
    bool settled_ = false;
    bool windowGone_ = false;
    std::optional<Outcome> pending_;
};

std::string LoginInfoForLog(const LoginSuccessInfo& info) {
    nlohmann::json j = info;
    j.erase("token");
    return ToJsonText(j);
}

// The redirect function: the store is opened here and closed on both outcomes.
void HandleEndOfLogin(const std::shared_ptr<LoginRun>& run, std::int32_t windowId, const std::string& address) {
    auto opened = openKvStore();
    if (!opened) {
        run->Fail(kNoWindow, NewSdkError(3000).AppendMessage(opened.failure().Text()));
        return;
    }
    const KvStoreHandle store = *opened;
    Callbacks<LastLoginRecord> outcome{
        [run, store, windowId](LastLoginRecord record) {
            const LoginSuccessInfo info = MakeLoginSuccessInfo(record);
            log::D(log::kLogin, std::string(texts::kLoginSucceeded) + LoginInfoForLog(info));
            // Set while the store is held: a logout waiting at the open comes after it.
            setRecordAndNotify(std::make_shared<const LastLoginRecord>(std::move(record)));
            store.closeStore();
            run->Succeed(windowId, info);
        },
        [run, store, windowId](SdkError error) {
            store.closeStore();
            run->Fail(windowId, error);
        }};
    SharedRedirectHandler().HandleRedirect(store, address, run->platform(), std::move(outcome));
}

// On the window's thread. The rest runs on a worker: the store may be held by
// another flow or process for a while, and the window keeps handling its messages
// (the player's close among them) meanwhile.
void BeginEndOfLogin(const std::shared_ptr<LoginRun>& run, std::int32_t windowId, const std::string& address) {
    if (!run->BeginRedirect()) {
        log::D(log::kLogin, FormatText(texts::kRepeatedEndOfLogin, static_cast<int>(windowId)));
        return;
    }
    auto end = [run, windowId, address] {
        try {
            HandleEndOfLogin(run, windowId, address);
        } catch (...) {
            run->Fail(windowId, NewSdkError(-1));
        }
    };
    // Without a worker the end still comes, only on this thread.
    if (!StartWorker(end)) end();
}

void StartCloseTimer(std::int32_t windowId) {
    const bool started = StartWorker([windowId] {
        Sleep(kCloseDelayMs);
        CloseWebWindow(windowId);
    });
    // Without a timer thread the window still goes, only sooner.
    if (!started) CloseWebWindow(windowId);
}

void watchLoginUrl(const std::shared_ptr<WindowUrlListener>& urlListener, std::int32_t windowId,
                   const std::string& address) {
    if (log::Enabled()) {
        const std::string shown(AddressForLog(address));
        log::D(log::kLogin, FormatText(texts::kNavigationStarting, shown.c_str(), static_cast<int>(windowId)));
    }
    urlListener->OnUrlChanged(windowId);
    if (!IsEndOfLoginAddress(address)) return;
    log::D(log::kLogin, FormatText(texts::kEndOfLoginSeen, static_cast<int>(windowId)));
    urlListener->OnUrl(windowId, address);
    StartCloseTimer(windowId);
}

void onLoginWindowCreated(const std::shared_ptr<WindowUrlListener>& urlListener, std::int32_t windowId) {
    urlListener->OnWindowCreated(windowId);
    if (windowId == kNoWindow) return;
    WindowEvents events;
    events.OnUrl = [urlListener, windowId](const std::string& address) {
        watchLoginUrl(urlListener, windowId, address);
    };
    AddWindowListener(windowId, std::move(events));
}

}  // namespace

void StartLogin(LoginOptions* options, std::shared_ptr<LoginListener> listener) {
    if (!listener) return;
    if (!options || options->Platform == 0 || options->Platform == 4) {
        listener->OnLoginFailed(kNoWindow, NewSdkError(1006));
        return;
    }
    if (options->Platform != 1) {
        listener->OnLoginFailed(kNoWindow, NewSdkError(1001));
        return;
    }
    auto run = std::make_shared<LoginRun>(std::move(listener), options->Platform);

    if (!options->Window) options->Window = std::make_shared<WindowOptions>();
    options->Window->Framed = true;
    options->Window->OnClosed = [run] {
        log::D(log::kLogin, FormatText(texts::kClosedByPlayer, static_cast<int>(run->windowId())));
        run->listener().OnWindowClosedByUser();
        if (run->ClosedBeforeTheEnd()) run->Fail(run->windowId(), NewSdkError(1002));
    };

    auto urlListener = std::make_shared<WindowUrlListenerFuncs>();
    urlListener->UrlChanged = [run](std::int32_t windowId) { run->listener().OnUrlChanged(windowId); };
    urlListener->Url = [run](std::int32_t windowId, const std::string& address) {
        BeginEndOfLogin(run, windowId, address);
    };
    urlListener->WindowCreated = [run](std::int32_t windowId) {
        run->setWindowId(windowId);
        if (windowId == kNoWindow) run->Fail(kNoWindow, NewSdkError(1004));
    };
    urlListener->WindowEnded = [run] { run->WindowGone(); };

    OpenLoginPage(options, std::string(texts::kDisplayNormal), std::string(texts::kResponseTypeToken),
                  std::move(urlListener));
}

void OpenLoginPage(LoginOptions* options, const std::string& display, const std::string& responseType,
                   std::shared_ptr<WindowUrlListener> urlListener) {
    const std::string locale = localeNameOrDefault();
    const auto config = CurrentConfig();
    const std::string appId = config ? config->AppId : std::string();

    const std::map<std::string, std::string> parameters = {
        {std::string(service::kLoginPromptParam), std::string(service::kLoginPromptValue)},
        {std::string(service::kLoginLocaleParam), locale},
        {std::string(service::kLoginClientParam), std::string(service::kLoginClientValue)},
        {std::string(service::kLoginResponseTypeParam), responseType},
        {std::string(service::kLoginAppParam), appId},
        {std::string(service::kLoginPlatformParam), std::to_string(options->Platform)},
        {std::string(service::kLoginDisplayParam), display},
    };
    const std::string address = buildLoginPageUrl(parameters);
    log::D(log::kLogin, std::string(texts::kOpeningPage) + address);

    const WorkArea noMargins{};
    OpenWebWindow(
        address, options->Rect.get(), &noMargins, options->Window.get(),
        [urlListener](std::int32_t windowId) { onLoginWindowCreated(urlListener, windowId); },
        [urlListener] { urlListener->OnWindowEnded(); });
}

}  // namespace tavorn
