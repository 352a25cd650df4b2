#pragma once
// The library's face of one web view engine: the engine handle wrapped in an
// object, work moved onto the engine's thread through a numbered table, and the
// engine's events forwarded to process-wide callbacks.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/common/errors/failure.h"

namespace tavorn {

// A reader/writer lock on the system's slim lock, usable with std::shared_lock
// and std::unique_lock; taking it shared costs one atomic operation.
class SlimLock {
public:
    SlimLock() = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    void lock_shared() { AcquireSRWLockShared(&lock_); }
    void unlock_shared() { ReleaseSRWLockShared(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

using NavigationStartingCallback = std::function<void(const std::string& uri, uint64_t navigation_id, bool redirected)>;
using NavigationCompletedCallback = std::function<void(uint64_t navigation_id, bool success)>;
using NewWindowRequestedCallback = std::function<void(const std::string& uri)>;
using CapturePreviewCallback = std::function<void(bool success)>;
using ExecuteScriptCallback = std::function<void(bool success, int result_code, const std::string& result_json)>;

// A native function a page can call: (call id, request JSON text) -> value or failure.
using BoundFunction = std::function<Result<nlohmann::json>(const std::string& id, const std::string& request)>;

// 0 none, 1 minimum, 2 maximum, 3 fixed.
using SizeHint = int;
inline constexpr SizeHint kSizeHintNone = 0;
inline constexpr SizeHint kSizeHintMin = 1;
inline constexpr SizeHint kSizeHintMax = 2;
inline constexpr SizeHint kSizeHintFixed = 3;

class WebView {
public:
    virtual ~WebView() = default;

    virtual Status Bind(const std::string& bridge, const std::string& name, BoundFunction fn) = 0;
    virtual bool CanGoBack() = 0;
    virtual bool CanGoForward() = 0;
    virtual void CapturePreview(const std::string& path, CapturePreviewCallback callback) = 0;
    virtual void ClearCaches() = 0;
    virtual void ClearCookies() = 0;
    virtual void* Controller() = 0;
    virtual void Destroy() = 0;
    virtual void Dispatch(std::function<void()> fn) = 0;
    virtual void Eval(const std::string& script) = 0;
    virtual void ExecuteScript(const std::string& script, ExecuteScriptCallback callback) = 0;
    virtual std::string GetTitle() = 0;
    virtual std::string GetUrl() = 0;
    virtual std::string GetUserAgent() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Hide() = 0;
    virtual void Init(const std::string& script) = 0;
    virtual bool IsShowing() = 0;
    virtual void Navigate(const std::string& url) = 0;
    virtual void Reload() = 0;
    virtual void Run() = 0;
    virtual void SetDefaultBackgroundColor(int alpha, int red, int green, int blue) = 0;
    virtual void SetHtml(const std::string& html) = 0;
    virtual void SetNavigationCompletedCallback(NavigationCompletedCallback callback) = 0;
    virtual void SetNavigationStartingCallback(NavigationStartingCallback callback) = 0;
    virtual void SetNewWindowRequestedCallback(NewWindowRequestedCallback callback) = 0;
    virtual void SetSize(int width, int height, SizeHint hint) = 0;
    virtual void SetUserAgent(const std::string& user_agent) = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual void Show() = 0;
    virtual void Stop() = 0;
    virtual void Terminate() = 0;
    virtual Status Unbind(const std::string& bridge, const std::string& name) = 0;
    virtual void* Window() = 0;
};

// The one implementation; every operation does nothing (or returns the empty
// value) when no engine was made.
class edgeWebView final : public WebView {
public:
    // `thread` is the one that made the engine and runs its loop.
    explicit edgeWebView(void* engine, DWORD thread = GetCurrentThreadId());

    Status Bind(const std::string& bridge, const std::string& name, BoundFunction fn) override;
    bool CanGoBack() override;
    bool CanGoForward() override;
    void CapturePreview(const std::string& path, CapturePreviewCallback callback) override;
    void ClearCaches() override;
    void ClearCookies() override;
    void* Controller() override;
    void Destroy() override;
    void Dispatch(std::function<void()> fn) override;
    void Eval(const std::string& script) override;
    void ExecuteScript(const std::string& script, ExecuteScriptCallback callback) override;
    std::string GetTitle() override;
    std::string GetUrl() override;
    std::string GetUserAgent() override;
    void GoBack() override;
    void GoForward() override;
    void Hide() override;
    void Init(const std::string& script) override;
    bool IsShowing() override;
    void Navigate(const std::string& url) override;
    void Reload() override;
    void Run() override;
    void SetDefaultBackgroundColor(int alpha, int red, int green, int blue) override;
    void SetHtml(const std::string& html) override;
    void SetNavigationCompletedCallback(NavigationCompletedCallback callback) override;
    void SetNavigationStartingCallback(NavigationStartingCallback callback) override;
    void SetNewWindowRequestedCallback(NewWindowRequestedCallback callback) override;
    void SetSize(int width, int height, SizeHint hint) override;
    void SetUserAgent(const std::string& user_agent) override;
    void SetWindowTitle(const std::string& title) override;
    void Show() override;
    void Stop() override;
    void Terminate() override;
    Status Unbind(const std::string& bridge, const std::string& name) override;
    void* Window() override;

    edgeWebView(const edgeWebView&) = delete;
    edgeWebView& operator=(const edgeWebView&) = delete;

    // Null without an engine, and after Destroy.
    void* Engine() const { return engine(); }

private:
    void* engine() const { return engine_.load(std::memory_order_acquire); }
    // The engine for an operation that only its own thread may run; null (and
    // logged) when called from elsewhere.
    void* engine_on_thread(const char* operation) const;
    bool on_engine_thread() const { return GetCurrentThreadId() == thread_; }
    // Runs `fn` with the engine now on the engine's thread, or posts it there
    // from elsewhere.
    void OnEngineThread(std::function<void(void*)> fn);
    // Stores `fn` in the dispatch table and posts its number; `life_` held shared.
    void PostLocked(void* e, std::function<void()> fn);

    std::atomic<void*> engine_;
    const DWORD thread_;
    // Table entries name their view by this number: a view's address may be
    // reused after it goes while its engine's queue still holds numbers.
    const uint64_t id_;
    // Held shared while a Dispatch or setter posts to the engine, and exclusively
    // while Destroy takes the engine out, so no post reaches a freed engine.
    mutable SlimLock life_;
};

// Creates an engine on the calling thread, which then owns its window; the
// result wraps no engine when none could be made.
std::shared_ptr<WebView> NewWebView(bool debug, void* window, void* parent);

// Creates the process-wide tables; the start-up thread calls it so nothing of
// the binding is built lazily under a caller's lock.
void InitWebViewBinding();

namespace binding_detail {

// What the exported entry points read, each taken under the binding lock.
std::function<void()> TakeDispatched(uintptr_t number);
BoundFunction BoundUnder(uintptr_t number);
NavigationStartingCallback StoredNavigationStarting();
NavigationCompletedCallback StoredNavigationCompleted();
NewWindowRequestedCallback StoredNewWindowRequested();
CapturePreviewCallback StoredCapturePreview();
ExecuteScriptCallback StoredExecuteScript();

// Entries the dispatch table holds (work posted and not yet run), and the
// number the next Dispatch probes first.
size_t PendingDispatchCount();
uintptr_t DispatchCounter();

}  // namespace binding_detail

}  // namespace tavorn
