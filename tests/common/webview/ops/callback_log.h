#pragma once
// Records what the engine's C callbacks were called with. The callbacks are plain
// function pointers, so the record is process-wide; each test case runs in a
// process of its own.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tests/common/webview/ops/c_engine_thread.h"
#include "tests/support/standin_browser.h"

namespace tavorn::testing {

struct ScriptResult {
    int which = 0;  // 1 or 2: which of two script callbacks was called
    bool success = false;
    int hresult = 0;
    std::string json;
    DWORD thread = 0;
};

struct NavigationEvent {
    std::string kind;  // "starting" or "completed"
    std::string uri;
    uint64_t id = 0;
    bool flag = false;  // redirected / success
};

class CallbackLog {
public:
    static CallbackLog& Get();

    void AddScript(ScriptResult r);
    void AddCapture(bool success);
    void AddNavigation(NavigationEvent e);

    std::vector<ScriptResult> Scripts();
    std::vector<bool> Captures();
    std::vector<NavigationEvent> Navigations();

private:
    std::mutex mutex_;
    std::vector<ScriptResult> scripts_;
    std::vector<bool> captures_;
    std::vector<NavigationEvent> navigations_;
};

void FirstScriptCallback(bool success, int hresult, const char* json);
void SecondScriptCallback(bool success, int hresult, const char* json);
void CaptureCallback(bool success);
void StartingCallback(const char* uri, uint64_t id, bool redirected);
void CompletedCallback(uint64_t id, bool success);

// Waits until the stand-in has nothing left to deliver, then one round trip
// through the engine's loop so that what it delivered has run.
bool Settle(const standin::Hooks& hooks, EngineThread& engine);

}  // namespace tavorn::testing
