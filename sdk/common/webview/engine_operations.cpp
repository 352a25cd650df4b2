#include "sdk/common/model/com_ref.h"
#include "sdk/common/webview/engine_text.h"
#include "sdk/common/webview/scaled_client_size.h"
#include "sdk/common/webview/win32_edge_engine.h"
#include "sdk/common/webview/window_dpi.h"

#include <shlwapi.h>

#include <cstdio>
#include <string>

#include "sdk/common/log/log.h"
#include "sdk/common/webview/webview_texts.h"

namespace webview::detail {

using tavorn::ComRef;
using tavorn::Query;

namespace {

// The two style bits that let the user resize the window.
constexpr LONG kResizableStyle = WS_THICKFRAME | WS_MAXIMIZEBOX;

void log_warning(const std::string& text) { tavorn::log::W(tavorn::log::kWebView, text); }

std::string hresult_text(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

}  // namespace

void win32_edge_engine::navigate(const std::string& url) {
    // The first page is the one the library opened; later ones may be wherever
    // that page led, and must not inherit its trust.
    if (com_handler && com_handler->trusted_page.empty()) com_handler->trusted_page = url;
    if (core_webview) core_webview->Navigate(widen_string(url).c_str());
}

void win32_edge_engine::set_html(const std::string& html) {
    if (core_webview) core_webview->NavigateToString(widen_string(html).c_str());
}

void win32_edge_engine::init(const std::string& script) {
    if (core_webview) core_webview->AddScriptToExecuteOnDocumentCreated(widen_string(script).c_str(), nullptr);
}

void win32_edge_engine::eval(const std::string& script) {
    // A pending execute_script must not report this script's result as its own.
    if (com_handler) com_handler->execute_script_callback = nullptr;
    if (core_webview && com_handler) {
        core_webview->ExecuteScript(widen_string(script).c_str(),
                                    static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(com_handler));
    }
}

void win32_edge_engine::execute_script(const std::string& script, execute_script_fn callback) {
    if (com_handler) com_handler->execute_script_callback = callback;
    HRESULT hr = E_FAIL;
    if (core_webview && com_handler) {
        hr = core_webview->ExecuteScript(widen_string(script).c_str(),
                                         static_cast<ICoreWebView2ExecuteScriptCompletedHandler*>(com_handler));
    }
    if (FAILED(hr) && callback) callback(false, E_FAIL, "");
}

void win32_edge_engine::capture_preview(const std::string& path, capture_preview_fn callback) {
    if (com_handler) com_handler->capture_preview_callback = callback;
    // Without a browser the file is left alone: opening it would empty it.
    bool started = false;
    if (core_webview && com_handler) {
        ComRef<IStream> stream;
        const HRESULT opened = SHCreateStreamOnFileEx(widen_string(path).c_str(), STGM_CREATE | STGM_READWRITE,
                                                      FILE_ATTRIBUTE_NORMAL, TRUE, nullptr, stream.put());
        if (SUCCEEDED(opened) && stream) {
            started = SUCCEEDED(core_webview->CapturePreview(
                COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG, stream.get(),
                static_cast<ICoreWebView2CapturePreviewCompletedHandler*>(com_handler)));
        }
    }
    if (!started && callback) callback(false);
}

bool win32_edge_engine::can_go_back() {
    BOOL value = FALSE;
    return core_webview && SUCCEEDED(core_webview->get_CanGoBack(&value)) && value == TRUE;
}

void win32_edge_engine::go_back() {
    if (core_webview) core_webview->GoBack();
}

bool win32_edge_engine::can_go_forward() {
    BOOL value = FALSE;
    return core_webview && SUCCEEDED(core_webview->get_CanGoForward(&value)) && value == TRUE;
}

void win32_edge_engine::go_forward() {
    if (core_webview) core_webview->GoForward();
}

void win32_edge_engine::reload() {
    if (core_webview) core_webview->Reload();
}

void win32_edge_engine::stop() {
    if (core_webview) core_webview->Stop();
}

std::string win32_edge_engine::get_title() {
    if (!core_webview) return {};
    LPWSTR title = nullptr;
    const HRESULT hr = core_webview->get_DocumentTitle(&title);
    return take_com_string(title, hr);
}

std::string win32_edge_engine::get_url() {
    if (!core_webview) return {};
    LPWSTR source = nullptr;
    const HRESULT hr = core_webview->get_Source(&source);
    return take_com_string(source, hr);
}

std::string win32_edge_engine::get_user_agent() {
    auto settings2 = Query<ICoreWebView2Settings2>(settings, IID_ICoreWebView2Settings2);
    if (!settings2) return {};
    LPWSTR user_agent = nullptr;
    const HRESULT hr = settings2->get_UserAgent(&user_agent);
    return take_com_string(user_agent, hr);
}

void win32_edge_engine::set_user_agent(const std::string& user_agent) {
    if (auto settings2 = Query<ICoreWebView2Settings2>(settings, IID_ICoreWebView2Settings2)) {
        settings2->put_UserAgent(widen_string(user_agent).c_str());
    }
}

void win32_edge_engine::show() {
    if (main_window && !IsWindowVisible(main_window)) ShowWindow(main_window, SW_SHOW);
}

void win32_edge_engine::hide() {
    if (main_window && IsWindowVisible(main_window)) ShowWindow(main_window, SW_HIDE);
}

bool win32_edge_engine::is_showing() {
    return main_window && IsWindowVisible(main_window);
}

void win32_edge_engine::clear_browsing_data() {
    if (!core_webview) return;
    // An older runtime has no way to do it; that is said rather than passed over.
    auto webview13 = Query<ICoreWebView2_13>(core_webview, IID_ICoreWebView2_13);
    if (!webview13) return log_warning(std::string(texts::kCannotClearBrowsingData) + texts::kBrowser13Interface);
    ComRef<ICoreWebView2Profile> profile;
    if (FAILED(webview13->get_Profile(profile.put())) || !profile)
        return log_warning(std::string(texts::kCannotClearBrowsingData) + texts::kProfileInterface);
    auto profile2 = Query<ICoreWebView2Profile2>(profile.get(), IID_ICoreWebView2Profile2);
    if (!profile2) return log_warning(std::string(texts::kCannotClearBrowsingData) + texts::kProfile2Interface);
    profile2->ClearBrowsingDataAll(nullptr);
}

void win32_edge_engine::clear_cookies() {
    if (!core_webview) return;
    auto webview2 = Query<ICoreWebView2_2>(core_webview, IID_ICoreWebView2_2);
    if (!webview2) return log_warning(std::string(texts::kCannotClearCookies) + texts::kBrowser2Interface);
    ComRef<ICoreWebView2CookieManager> cookies;
    if (SUCCEEDED(webview2->get_CookieManager(cookies.put())) && cookies) cookies->DeleteAllCookies();
}

void win32_edge_engine::set_navigation_starting_callback(navigation_starting_fn callback) {
    if (com_handler) com_handler->navigation_starting_callback = callback;
}

void win32_edge_engine::set_navigation_completed_callback(navigation_completed_fn callback) {
    if (com_handler) com_handler->navigation_completed_callback = callback;
}

void win32_edge_engine::set_new_window_requested_callback(new_window_requested_fn callback) {
    if (com_handler) com_handler->new_window_requested_callback = callback;
}

void win32_edge_engine::set_default_background_color(int a, int r, int g, int b) {
    if (auto controller2 = Query<ICoreWebView2Controller2>(controller_, IID_ICoreWebView2Controller2)) {
        const COREWEBVIEW2_COLOR color{static_cast<BYTE>(a), static_cast<BYTE>(r), static_cast<BYTE>(g),
                                       static_cast<BYTE>(b)};
        // The runtime takes only an alpha of 0 or 255.
        const HRESULT hr = controller2->put_DefaultBackgroundColor(color);
        if (FAILED(hr)) log_warning(texts::kBackgroundRefused + hresult_text(hr));
    }
}

void win32_edge_engine::set_title(const std::string& title) {
    if (main_window) SetWindowTextW(main_window, widen_string(title).c_str());
}

void win32_edge_engine::set_size(int width, int height, int hint) {
    if (!main_window) return;
    LONG style = GetWindowLongW(main_window, GWL_STYLE);
    if (hint == hint_fixed) {
        style &= ~kResizableStyle;
    } else {
        style |= kResizableStyle;
    }
    SetWindowLongW(main_window, GWL_STYLE, style);
    if (hint == hint_max) {
        max_size = {width, height};
        return;
    }
    if (hint == hint_min) {
        min_size = {width, height};
        return;
    }
    dpi = get_window_dpi(main_window);
    const window_size size = window_size_for_scaled_client(main_window, width, height, dpi);
    SetWindowPos(main_window, nullptr, 0, 0, size.width, size.height,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

}  // namespace webview::detail
