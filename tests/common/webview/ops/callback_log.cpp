#include "tests/common/webview/ops/callback_log.h"

namespace tavorn::testing {

CallbackLog& CallbackLog::Get() {
    static CallbackLog log;
    return log;
}

void CallbackLog::AddScript(ScriptResult r) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(r));
}

void CallbackLog::AddCapture(bool success) {
    std::lock_guard lock(mutex_);
    captures_.push_back(success);
}

void CallbackLog::AddNavigation(NavigationEvent e) {
    std::lock_guard lock(mutex_);
    navigations_.push_back(std::move(e));
}

std::vector<ScriptResult> CallbackLog::Scripts() {
    std::lock_guard lock(mutex_);
    return scripts_;
}

std::vector<bool> CallbackLog::Captures() {
    std::lock_guard lock(mutex_);
    return captures_;
}

std::vector<NavigationEvent> CallbackLog::Navigations() {
    std::lock_guard lock(mutex_);
    return navigations_;
}

void FirstScriptCallback(bool success, int hresult, const char* json) {
    CallbackLog::Get().AddScript({1, success, hresult, json ? json : "(null)", GetCurrentThreadId()});
}

void SecondScriptCallback(bool success, int hresult, const char* json) {
    CallbackLog::Get().AddScript({2, success, hresult, json ? json : "(null)", GetCurrentThreadId()});
}

void CaptureCallback(bool success) { CallbackLog::Get().AddCapture(success); }

void StartingCallback(const char* uri, uint64_t id, bool redirected) {
    CallbackLog::Get().AddNavigation({"starting", uri ? uri : "(null)", id, redirected});
}

void CompletedCallback(uint64_t id, bool success) { CallbackLog::Get().AddNavigation({"completed", "", id, success}); }

bool Settle(const standin::Hooks& hooks, EngineThread& engine) {
    if (hooks.PendingWork && !WaitUntil([&] { return hooks.PendingWork() == 0; })) return false;
    return engine.Run([](webview_t) {});
}

}  // namespace tavorn::testing
