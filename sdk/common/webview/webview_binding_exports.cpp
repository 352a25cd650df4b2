// The entry points through which the engine reaches the binding. Each reads what
// the binding stored under its lock, releases it, and only then calls out, so a
// callback may dispatch or set callbacks itself. Nothing thrown leaves here.
#include <exception>
#include <string>
#include <utility>

#include "sdk/common/log/log.h"
#include "sdk/common/model/json_text.h"
#include "sdk/common/webview/webview_binding.h"
#include "sdk/common/webview/webview_binding_texts.h"
#include "sdk/common/webview/webview_c_api.h"

namespace {

using tavorn::JsonString;
using tavorn::binding_detail::BoundUnder;

std::string CopyText(const char* text) { return text == nullptr ? std::string() : std::string(text); }

void LogThrown(const char* what) {
    tavorn::log::E(tavorn::log::kWebView, std::string(tavorn::binding_texts::kCallbackThrew) + what);
}

// Runs one callback; what it throws is logged and dropped.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogThrown(e.what());
    } catch (...) {
        LogThrown(tavorn::binding_texts::kUnknownException);
    }
}

}  // namespace

extern "C" {

void _webviewDispatchCallback(void* arg) {
    Guarded([&] {
        auto fn = tavorn::binding_detail::TakeDispatched(reinterpret_cast<uintptr_t>(arg));
        if (fn) fn();
    });
}

void _webviewBindingCallback(void* w, char* id, char* request, void* arg) {
    Guarded([&] {
        tavorn::BoundFunction fn = BoundUnder(reinterpret_cast<uintptr_t>(arg));
        if (!fn) return;
        int status = 0;
        std::string result;
        try {
            tavorn::Result<nlohmann::json> value = fn(CopyText(id), CopyText(request));
            if (!value.ok()) {
                status = -1;
                result = JsonString(value.failure().Text());
            } else if (tavorn::Result<std::string> text = tavorn::JsonText(*value)) {
                result = std::move(*text);
            } else {
                status = -1;
                result = JsonString(text.failure().Text());
            }
        } catch (const std::exception& e) {
            // The page's call is still waiting: reject it rather than leave it pending.
            LogThrown(e.what());
            status = -1;
            result = JsonString(e.what());
        } catch (...) {
            LogThrown(tavorn::binding_texts::kUnknownException);
            status = -1;
            result = JsonString(tavorn::binding_texts::kUnknownException);
        }
        webview_return(w, id, status, result.c_str());
    });
}

void _webviewCapturePreviewCompletedCallback(uint8_t success) {
    Guarded([&] {
        auto cb = tavorn::binding_detail::StoredCapturePreview();
        if (cb) cb(success != 0);
    });
}

void _webviewExecuteScriptCompletedCallback(uint8_t success, int32_t hresult, char* result_json) {
    Guarded([&] {
        auto cb = tavorn::binding_detail::StoredExecuteScript();
        if (cb) cb(success != 0, hresult, CopyText(result_json));
    });
}

void _webviewNavigationStartingCallback(char* uri, uint64_t navigation_id, uint8_t redirected) {
    Guarded([&] {
        auto cb = tavorn::binding_detail::StoredNavigationStarting();
        if (cb) cb(CopyText(uri), navigation_id, redirected != 0);
    });
}

void _webviewNavigationCompletedCallback(uint64_t navigation_id, uint8_t success) {
    Guarded([&] {
        auto cb = tavorn::binding_detail::StoredNavigationCompleted();
        if (cb) cb(navigation_id, success != 0);
    });
}

void _webviewNewWindowRequestedCallback(char* uri) {
    Guarded([&] {
        auto cb = tavorn::binding_detail::StoredNewWindowRequested();
        if (cb) cb(CopyText(uri));
    });
}

}  // extern "C"
