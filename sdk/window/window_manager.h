#pragma once
// The library's web view windows: each opened on a thread started for it that
// creates the engine, styles and places the window, runs its message loop,
// cleans up when the loop ends and then ends. Other threads reach a window only
// by its id.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/common/model/window_options.h"
#include "sdk/common/model/window_rect.h"
#include "sdk/common/model/work_area.h"

namespace tavorn {

// Drawn from a process-wide counter: the first window is 1, ids are never reused.
using WindowId = std::int32_t;
inline constexpr WindowId kNoWindow = -1;

// What a window tells its listeners; an unset field is skipped.
struct WindowEvents {
    std::function<void(const std::string& address)> OnUrl;  // every navigation the window starts
    std::function<void()> OnLoaded;                         // every navigation it completes
};

// Called exactly once per OpenWebWindow:
// - with the new window's id, on the window's thread, once the window is
//   created, styled and placed and before its message loop starts;
// - with kNoWindow when no window could be made (no browser runtime, the
//   engine's construction gave up, or no thread could be started). Nothing is
//   then left behind: no thread, engine or registry entry. This call may come
//   from the window's thread or, when no thread could be started, from the
//   caller's before OpenWebWindow returns.
using WindowCreatedFn = std::function<void(WindowId id)>;

// Called exactly once per OpenWebWindow, after the creation function, once the
// window and its thread are gone: nothing of the window runs after it. On a
// worker, or on the caller's thread when no thread could be started.
using WindowEndedFn = std::function<void()>;

// Starts the window's own thread, which ends with the window, and returns at
// once. The rectangle, margins and options are copied; null stands for none
// (options: all fields at their zero value).
void OpenWebWindow(const std::string& address, const WindowRect* rectangle, const WorkArea* margins,
                   const WindowOptions* options, WindowCreatedFn created, WindowEndedFn ended = {});

// Appends a listener to the window's list. Each window's listeners hear only
// that window's navigations. Listeners added from the creation function hear
// the first navigation.
void AddWindowListener(WindowId id, WindowEvents listener);

// From any thread: the window is destroyed on its own thread, which then ends;
// its listeners are forgotten at once. An id that is not open only has its
// listeners cleared. The window's OnClosed is not called.
void CloseWebWindow(WindowId id);

}  // namespace tavorn

namespace tavorn::window_detail {

// Runs on a window's thread once its message loop has ended, before the clean-up;
// tests hold the thread there to let a close arrive late. Returns the one it
// replaced; null runs nothing.
using LoopEndedFn = void (*)();
LoopEndedFn SetLoopEndedHookForTests(LoopEndedFn hook);

}  // namespace tavorn::window_detail
