#pragma once
// Delivery of completions and events through a thread's message loop: each
// thread that talks to the stand-in gets a message-only window of its own, and
// work posted to it runs when that thread pumps messages, never inside the call
// that posted it.
#include <windows.h>

#include <functional>

namespace standin {

using Work = std::function<void()>;

// The calling thread's delivery window, created on first use.
HWND ThreadPump();

// Runs `work` later on the thread that owns `pump`. A post that cannot be made
// (the window or its thread is gone) frees the work without running it.
bool PostWork(HWND pump, Work work);

// Work items and fetches not yet delivered.
int PendingWork();
void AddPending(int delta);

// The module's own instance.
HMODULE OwnModule();

// On unload: every thread's delivery window stops calling into this module;
// what was still queued to them is dropped.
void RetirePumps();

// Gives back a dying thread's window and frees what was still queued to it.
void ReleaseThreadPump();

}  // namespace standin
