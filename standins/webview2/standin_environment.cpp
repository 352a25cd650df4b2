#include "standins/webview2/standin_environment.h"

#include "standins/webview2/standin_controller.h"
#include "standins/webview2/standin_pump.h"
#include "standins/webview2/standin_state.h"

namespace standin {

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (OffThread()) return kWrongThread;
    HRESULT completion_hr = S_OK;
    bool hold = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        State& s = TheState();
        ++s.controller_calls;
        HRESULT call_hr = s.hooks.controller_call.Take();
        if (FAILED(call_hr)) return call_hr;
        if (!handler) return E_POINTER;
        if (!IsWindow(parent)) return E_INVALIDARG;
        completion_hr = s.hooks.controller_completion.Take();
        hold = s.hooks.hold_controller_completions;
    }
    Ref<Environment> self(this);
    Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> h(handler);
    auto deliver = [self, h, parent, completion_hr] {
        if (FAILED(completion_hr)) {
            h->Invoke(completion_hr, nullptr);
            return;
        }
        Ref<Browser> browser = Ref<Browser>::Adopt(new Browser(self.get(), self->user_data_folder_));
        Ref<Controller> controller = Ref<Controller>::Adopt(new Controller(browser.get(), parent));
        h->Invoke(S_OK, controller.get());
    };
    if (hold) {
        std::lock_guard<std::mutex> lock(StateLock());
        TheState().held.push_back({ThreadPump(), std::move(deliver)});
        return S_OK;
    }
    PostWork(ThreadPump(), std::move(deliver));
    return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
    if (OffThread()) return kWrongThread;
    std::wstring text;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        text = TheState().hooks.version.value_or(L"120.0.1150.0");
    }
    return CoString(text, version);
}

HRESULT CreateEnvironment(PCWSTR browser_folder, PCWSTR user_data_folder,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // The runtime lives in a single-threaded apartment of the calling thread.
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT apartment_hr = CoGetApartmentType(&apartment, &qualifier);
    if (FAILED(apartment_hr)) return apartment_hr;
    if (apartment != APTTYPE_STA && apartment != APTTYPE_MAINSTA) return RPC_E_CHANGED_MODE;
    HRESULT completion_hr = S_OK;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        State& s = TheState();
        ++s.environment_calls;
        HRESULT call_hr = s.hooks.environment_call.Take();
        if (FAILED(call_hr)) return call_hr;
        if (!handler) return E_POINTER;
        s.environments.push_back({browser_folder ? browser_folder : L"", user_data_folder ? user_data_folder : L""});
        completion_hr = s.hooks.environment_completion.Take();
    }
    Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> h(handler);
    std::wstring browser = browser_folder ? browser_folder : L"";
    std::wstring data = user_data_folder ? user_data_folder : L"";
    PostWork(ThreadPump(), [h, browser, data, completion_hr] {
        if (FAILED(completion_hr)) {
            h->Invoke(completion_hr, nullptr);
            return;
        }
        Ref<Environment> environment = Ref<Environment>::Adopt(new Environment(browser, data));
        h->Invoke(S_OK, environment.get());
    });
    return S_OK;
}

}  // namespace standin
