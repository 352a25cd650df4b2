// Login windows opened through the manager on the stand-in browser runtime: each
// on a thread of its own that ends with the window, its events heard only by its
// own listeners, and nothing left behind on any way it closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/worker_thread.h"
#include "sdk/common/webview/webview_texts.h"
#include "sdk/window/open_in_browser.h"
#include "sdk/window/window_manager.h"
#include "tests/support/engine_thread_runner.h"
#include "tests/support/standin.h"
#include "tests/support/standin_browser.h"
#include "tests/window/window_test_support.h"

namespace tavorn {
namespace {

using testing::Hooks;
using testing::PumpUntil;
using testing::Snapshot;

constexpr DWORD kEndMs = 20000;

// The engine's main window on this thread; under `parent` once it became a child.
HWND MainWindowOfThisThread(HWND parent) {
    struct Search {
        DWORD thread;
        HWND found;
    } search{GetCurrentThreadId(), nullptr};
    WNDENUMPROC match = [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (GetWindowThreadProcessId(window, nullptr) != s->thread ||
            std::wstring(name) != webview::detail::texts::kMainClass)
            return TRUE;
        s->found = window;
        return FALSE;
    };
    if (parent)
        EnumChildWindows(parent, match, reinterpret_cast<LPARAM>(&search));
    else
        EnumThreadWindows(search.thread, match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One window as the test sees it: what its creation function was told and what
// its listener heard, from whichever thread.
class Opened {
public:
    // A test that stopped early still ends its window before the listener goes.
    ~Opened() {
        if (id() > 0) CloseWebWindow(id());
        if (thread_) {
            WaitEnded();
            CloseHandle(thread_);
        }
        // The end call uses this object.
        if (opened_) WaitEndCall();
    }

    void Open(const std::string& address, const WindowRect* rectangle = nullptr, const WorkArea* margins = nullptr,
              WindowOptions options = {}) {
        if (options.Framed && !options.OnClosed) options.OnClosed = [this] { ++closed_hooks; };
        opened_ = true;
        auto ended = [this] {
            std::lock_guard<std::mutex> hold(lock_);
            ++ended_calls_;
            window_at_end_ = hwnd_ != nullptr && IsWindow(hwnd_);
            hooks_at_end_ = closed_hooks;
        };
        OpenWebWindow(address, rectangle, margins, &options, [this, parent = options.ParentWindow](WindowId id) {
            std::lock_guard<std::mutex> hold(lock_);
            ++created_calls_;
            id_ = id;
            thread_id_ = GetCurrentThreadId();
            thread_ = OpenThread(SYNCHRONIZE, FALSE, thread_id_);
            if (id == kNoWindow) return;
            hwnd_ = MainWindowOfThisThread(static_cast<HWND>(parent));
            AddWindowListener(id, WindowEvents{
                                      [this](const std::string& address) {
                                          std::lock_guard<std::mutex> hold(lock_);
                                          urls_.push_back(address);
                                          threads_.push_back(GetCurrentThreadId());
                                      },
                                      [this] {
                                          std::lock_guard<std::mutex> hold(lock_);
                                          ++loaded_;
                                          threads_.push_back(GetCurrentThreadId());
                                      },
                                  });
        }, std::move(ended));
    }

    // The manager said the window is gone; it says so once the window's thread
    // has ended.
    bool WaitEndCall() {
        return PumpUntil([this] { return ended_calls() > 0; }, kEndMs);
    }
    // How often the manager said the window is gone; whether its window still
    // existed then, and how many close hooks had run.
    int ended_calls() {
        std::lock_guard<std::mutex> hold(lock_);
        return ended_calls_;
    }
    bool window_at_end() {
        std::lock_guard<std::mutex> hold(lock_);
        return window_at_end_;
    }
    int hooks_at_end() {
        std::lock_guard<std::mutex> hold(lock_);
        return hooks_at_end_;
    }

    // Pumps the test's thread meanwhile: a parent or owner of the test's makes
    // the window's thread wait on it.
    bool WaitCreated() {
        return PumpUntil([this] {
            std::lock_guard<std::mutex> hold(lock_);
            return created_calls_ > 0;
        });
    }
    bool WaitLoaded(int count) {
        return PumpUntil([&] {
            std::lock_guard<std::mutex> hold(lock_);
            return loaded_ >= count;
        });
    }
    bool WaitUrl(const std::string& address) {
        return PumpUntil([&] {
            std::lock_guard<std::mutex> hold(lock_);
            for (const auto& u : urls_)
                if (u == address) return true;
            return false;
        });
    }
    // The window's thread has ended.
    bool WaitEnded() {
        HANDLE thread = nullptr;
        {
            std::lock_guard<std::mutex> hold(lock_);
            thread = thread_;
        }
        if (thread == nullptr) return false;
        const ULONGLONG end = GetTickCount64() + kEndMs;
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
            if (GetTickCount64() >= end) return false;
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        return true;
    }

    // The window's thread has ended, without waiting.
    bool Ended() {
        std::lock_guard<std::mutex> hold(lock_);
        return thread_ != nullptr && WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0;
    }

    WindowId id() {
        std::lock_guard<std::mutex> hold(lock_);
        return id_;
    }
    HWND hwnd() {
        std::lock_guard<std::mutex> hold(lock_);
        return hwnd_;
    }
    DWORD thread_id() {
        std::lock_guard<std::mutex> hold(lock_);
        return thread_id_;
    }
    int created_calls() {
        std::lock_guard<std::mutex> hold(lock_);
        return created_calls_;
    }
    std::vector<std::string> urls() {
        std::lock_guard<std::mutex> hold(lock_);
        return urls_;
    }
    int loaded() {
        std::lock_guard<std::mutex> hold(lock_);
        return loaded_;
    }
    // Threads the listener was called on.
    std::vector<DWORD> threads() {
        std::lock_guard<std::mutex> hold(lock_);
        return threads_;
    }

    std::atomic<int> closed_hooks{0};

private:
    std::mutex lock_;
    int created_calls_ = 0;
    WindowId id_ = 0;
    HWND hwnd_ = nullptr;
    DWORD thread_id_ = 0;
    HANDLE thread_ = nullptr;
    std::vector<std::string> urls_;
    int loaded_ = 0;
    std::vector<DWORD> threads_;
    int ended_calls_ = 0;
    bool window_at_end_ = false;
    int hooks_at_end_ = -1;
    bool opened_ = false;
};

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Hooks()) << "the stand-in runtime is not beside the test program";
        Hooks().Reset();
        // The test framework's first trace on this thread starts a thread of its
        // own that stays until the process ends; it is started before the count.
        { SCOPED_TRACE("count"); }
        threads_before_ = testing::ThreadCount();
    }

    // Every thread, engine and browser of the test's windows is gone.
    void ExpectNothingLeft() {
        EXPECT_TRUE(testing::WaitUntil([&] { return testing::ThreadCount() <= threads_before_; }, kEndMs))
            << testing::ThreadCount() << " threads, " << threads_before_ << " before: " << testing::ThreadOrigins();
        EXPECT_TRUE(PumpUntil([] { return Snapshot()["live_objects"] == 0; }, kEndMs)) << Snapshot().dump();
        for (const auto& browser : Snapshot()["browsers"]) EXPECT_EQ(browser["alive"], false);
    }

    int threads_before_ = 0;
};

RECT Bounds(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

TEST_F(WindowManager, IdsCountFromOneAndTheWindowIsStyledAndPlaced) {
    Opened framed;
    const WindowRect rectangle{20, 30, 640, 480};
    WindowOptions options;
    options.Framed = true;
    framed.Open("about:blank#framed", &rectangle, nullptr, options);
    ASSERT_TRUE(framed.WaitCreated());
    EXPECT_EQ(framed.id(), 1);
    ASSERT_NE(framed.hwnd(), nullptr);
    const LONG_PTR style = GetWindowLongPtrW(framed.hwnd(), GWL_STYLE);
    EXPECT_EQ(style & 0xCB0000, 0xCB0000);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    const RECT b = Bounds(framed.hwnd());
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.top, 30);
    EXPECT_EQ(b.right - b.left, 640);
    EXPECT_EQ(b.bottom - b.top, 480);

    Opened filling;
    const WindowRect no_size{50, 50, 0, 300};  // a size of 0 is no rectangle
    const WorkArea margins{10, 20, -5, 40};    // a negative margin counts as 0
    filling.Open("about:blank#filling", &no_size, &margins);
    ASSERT_TRUE(filling.WaitCreated());
    EXPECT_EQ(filling.id(), 2);
    EXPECT_NE(filling.thread_id(), framed.thread_id());
    const LONG_PTR popup = GetWindowLongPtrW(filling.hwnd(), GWL_STYLE);
    EXPECT_EQ(popup & 0xCF0000, 0);
    EXPECT_NE(popup & WS_POPUP, 0);
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const RECT f = Bounds(filling.hwnd());
    EXPECT_EQ(f.left, area.left + 10);
    EXPECT_EQ(f.top, area.top + 20);
    EXPECT_EQ(f.right, area.right);
    EXPECT_EQ(f.bottom, area.bottom - 40);

    CloseWebWindow(framed.id());
    CloseWebWindow(filling.id());
    EXPECT_TRUE(framed.WaitEnded());
    EXPECT_TRUE(filling.WaitEnded());
    EXPECT_EQ(framed.closed_hooks, 0) << "a close by the library is not the player's";
    ExpectNothingLeft();
}

TEST_F(WindowManager, ARectangleWithoutPositionIsCentredOnTheScreen) {
    Opened w;
    const WindowRect rectangle{-1, 5, 400, 300};
    w.Open("about:blank", &rectangle);
    ASSERT_TRUE(w.WaitCreated());
    const RECT b = Bounds(w.hwnd());
    EXPECT_EQ(b.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
    EXPECT_EQ(b.top, (GetSystemMetrics(SM_CYSCREEN) - 300) / 2);
    CloseWebWindow(w.id());
    EXPECT_TRUE(w.WaitEnded());
    ExpectNothingLeft();
}

// A redirect, as a login page ends a login, then a link the page opens in a new
// window: every start reaches OnUrl and every completion OnLoaded, and the new
// window's address loads in the same web view.
TEST_F(WindowManager, EveryNavigationReachesTheListenersAndNewWindowsLoadInPlace) {
    testing::StandIn server = testing::StandIn::Spawn(
        R"({"rules":[{"path":"start","redirect_to":"/end?code=7"},{"path":"end","status":200,"body":"ok"},
                    {"path":"terms","status":200,"body":"terms"}]})");
    ASSERT_FALSE(server.Base().empty());
    std::atomic<int> shell_calls{0};
    static std::atomic<int>* counter = &shell_calls;
    browser_detail::SetShellOpenForTests([](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
        ++*counter;
        return reinterpret_cast<HINSTANCE>(42);
    });

    Opened w;
    w.Open(server.Base() + "/start");
    ASSERT_TRUE(w.WaitCreated());
    ASSERT_TRUE(w.WaitLoaded(1));
    ASSERT_TRUE(Hooks().OpenWindow(0, Widen(server.Base() + "/terms").c_str()));
    ASSERT_TRUE(w.WaitLoaded(2));

    EXPECT_EQ(w.urls(), (std::vector<std::string>{server.Base() + "/start", server.Base() + "/end?code=7",
                                                  server.Base() + "/terms"}));
    EXPECT_EQ(w.loaded(), 2);
    for (DWORD t : w.threads()) EXPECT_EQ(t, w.thread_id()) << "events arrive on the window's thread";
    EXPECT_EQ(Snapshot()["browsers"].size(), 1u) << "no second browser";
    EXPECT_EQ(shell_calls, 0);

    CloseWebWindow(w.id());
    EXPECT_TRUE(w.WaitEnded());
    browser_detail::SetShellOpenForTests(nullptr);
    ExpectNothingLeft();
}

TEST_F(WindowManager, TwoWindowsAtOnceHearOnlyTheirOwnEvents) {
    testing::StandIn server = testing::StandIn::Spawn();
    const std::string first_again = server.Base() + "/first-again";
    const std::string second_again = server.Base() + "/second-again";
    Opened first;
    Opened second;
    first.Open("about:blank#first");
    ASSERT_TRUE(first.WaitCreated());
    second.Open("about:blank#second");  // its handlers are set after the first's
    ASSERT_TRUE(second.WaitCreated());
    ASSERT_TRUE(first.WaitLoaded(1));
    ASSERT_TRUE(second.WaitLoaded(1));

    ASSERT_TRUE(Hooks().OpenWindow(0, Widen(first_again).c_str()));
    ASSERT_TRUE(Hooks().OpenWindow(1, Widen(second_again).c_str()));
    ASSERT_TRUE(first.WaitLoaded(2));
    ASSERT_TRUE(second.WaitLoaded(2));

    EXPECT_EQ(first.urls(), (std::vector<std::string>{"about:blank#first", first_again}));
    EXPECT_EQ(second.urls(), (std::vector<std::string>{"about:blank#second", second_again}));
    EXPECT_EQ(first.loaded(), 2);
    EXPECT_EQ(second.loaded(), 2);
    for (DWORD t : first.threads()) EXPECT_EQ(t, first.thread_id());
    for (DWORD t : second.threads()) EXPECT_EQ(t, second.thread_id());

    CloseWebWindow(first.id());
    CloseWebWindow(second.id());
    EXPECT_TRUE(first.WaitEnded());
    EXPECT_TRUE(second.WaitEnded());
    ExpectNothingLeft();
}

TEST_F(WindowManager, CloseFromAnotherThreadEndsTheWindowAndItsThread) {
    Opened w;
    WindowOptions options;
    options.Framed = true;
    w.Open("about:blank", nullptr, nullptr, options);
    ASSERT_TRUE(w.WaitCreated());
    ASSERT_TRUE(w.WaitLoaded(1));
    const HWND window = w.hwnd();
    std::thread closer([id = w.id()] { CloseWebWindow(id); });
    closer.join();
    EXPECT_TRUE(w.WaitEnded());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(w.closed_hooks, 0);
    EXPECT_TRUE(w.WaitEndCall());
    EXPECT_EQ(w.ended_calls(), 1);
    EXPECT_FALSE(w.window_at_end());
    CloseWebWindow(w.id());  // already closed: nothing happens
    ExpectNothingLeft();
}

// The window's thread is done with it: its own thread has ended, or a pooled
// thread went back to the pool (where the next window would be built on it).
bool CleanedUp(Opened& w, int idle_before) {
    return PumpUntil([&] { return w.Ended() || IdleWorkerCount() > idle_before; }, kEndMs);
}

// Each window runs on a thread started for it, never on the library's pooled
// workers: a job started once the window is gone runs elsewhere, and the
// window's thread ends with the window, letting go of what it held.
TEST_F(WindowManager, EachWindowHasAThreadOfItsOwnThatEndsWithIt) {
    ASSERT_TRUE(PumpUntil([] { return IdleWorkerCount() == 0; }, kEndMs)) << "workers of an earlier test still idle";
    // The thread a pooled job runs on.
    const auto pooled_job_thread = [] {
        auto ran_on = std::make_shared<std::atomic<DWORD>>(0);
        if (!StartWorker([ran_on] { *ran_on = GetCurrentThreadId(); })) return DWORD{0};
        PumpUntil([&] { return ran_on->load() != 0; }, kEndMs);
        return ran_on->load();
    };
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    Opened w;
    WindowOptions options;
    options.Framed = true;
    options.OnClosed = [held] {};
    held.reset();
    w.Open("about:blank", nullptr, nullptr, std::move(options));
    ASSERT_TRUE(w.WaitCreated());
    ASSERT_TRUE(w.WaitLoaded(1));

    const HWND window = w.hwnd();
    CloseWebWindow(w.id());
    ASSERT_TRUE(CleanedUp(w, 0));
    EXPECT_FALSE(IsWindow(window));
    // The test holds a handle to the window's thread, so its id is not reused.
    const DWORD after = pooled_job_thread();
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, w.thread_id()) << "the window's thread went on to serve other work";
    EXPECT_TRUE(w.WaitEnded()) << "the window's thread outlived its window";
    EXPECT_TRUE(watch.expired()) << "the closed window's close function is still held";
    ExpectNothingLeft();
}

TEST_F(WindowManager, ThePlayerClosingOneOfTwoWindowsLeavesTheOtherRunning) {
    testing::StandIn server = testing::StandIn::Spawn();
    const std::string still_here = server.Base() + "/still-here";
    Opened closed;
    Opened other;
    WindowOptions options;
    options.Framed = true;
    closed.Open("about:blank#closed", nullptr, nullptr, options);
    ASSERT_TRUE(closed.WaitCreated());
    other.Open("about:blank#other", nullptr, nullptr, options);
    ASSERT_TRUE(other.WaitCreated());
    ASSERT_TRUE(closed.WaitLoaded(1));
    ASSERT_TRUE(other.WaitLoaded(1));

    ASSERT_TRUE(PostMessageW(closed.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_TRUE(closed.WaitEnded());
    EXPECT_EQ(closed.closed_hooks, 1);
    EXPECT_FALSE(IsWindow(closed.hwnd()));

    ASSERT_TRUE(Hooks().OpenWindow(1, Widen(still_here).c_str()));
    EXPECT_TRUE(other.WaitUrl(still_here));
    EXPECT_TRUE(IsWindow(other.hwnd()));
    EXPECT_EQ(other.closed_hooks, 0);

    CloseWebWindow(other.id());
    EXPECT_TRUE(other.WaitEnded());
    ExpectNothingLeft();
}

// Which of the two closes a window's thread took from its queue first: the
// player's close command, or the library's close (work posted to the engine's
// message window).
class FirstClose {
public:
    enum Which { kNeither, kPlayer, kLibrary };

    explicit FirstClose(DWORD thread) {
        first_ = kNeither;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, &Proc, nullptr, thread);
    }
    ~FirstClose() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    bool Installed() const { return hook_ != nullptr; }
    static Which first() { return static_cast<Which>(first_.load()); }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wparam, LPARAM lparam) {
        if (code >= 0 && wparam == PM_REMOVE) {
            const MSG* m = reinterpret_cast<const MSG*>(lparam);
            int seen = kNeither;
            wchar_t name[32] = {};
            if (m->message == WM_SYSCOMMAND && (m->wParam & 0xFFF0) == SC_CLOSE)
                seen = kPlayer;
            else if (m->message == WM_APP && GetClassNameW(m->hwnd, name, 32) &&
                     std::wstring(name) == webview::detail::texts::kMessageClass)
                seen = kLibrary;
            int neither = kNeither;
            if (seen != kNeither) first_.compare_exchange_strong(neither, seen);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline std::atomic<int> first_{kNeither};
    HHOOK hook_ = nullptr;
};

// The library's close (the login's timer) and the player's at the same moment:
// one destruction, the player's hook exactly when the player's close came first,
// nothing left, and the next window, opened at once, is whole every time.
TEST_F(WindowManager, ThePlayersCloseAndTheLibrarysAtOnceDestroyTheWindowOnce) {
    ASSERT_TRUE(PumpUntil([] { return IdleWorkerCount() == 0; }, kEndMs)) << "workers of an earlier test still idle";
    std::vector<std::unique_ptr<Opened>> windows;  // each kept until the end, so no round waits for a thread
    int players_first = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        Opened& w = *windows.emplace_back(std::make_unique<Opened>());
        WindowOptions options;
        options.Framed = true;
        w.Open("about:blank", nullptr, nullptr, options);
        ASSERT_TRUE(w.WaitCreated());
        ASSERT_GT(w.id(), 0) << "a window opened right after another closed got none";
        ASSERT_TRUE(w.WaitLoaded(1));
        const FirstClose order(w.thread_id());
        ASSERT_TRUE(order.Installed());
        const HWND window = w.hwnd();
        const WindowId id = w.id();
        const int idle_before = IdleWorkerCount();
        // Every other round the library's close has a head start, so that both
        // orders come up: the player's post alone is quicker.
        const bool library_ahead = round % 2 == 1;
        std::atomic<bool> go{false};
        std::atomic<bool> library_posted{false};
        std::thread player([&] {
            while (!go || (library_ahead && !library_posted)) std::this_thread::yield();
            PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        std::thread library([&] {
            while (!go) std::this_thread::yield();
            CloseWebWindow(id);
            library_posted = true;
        });
        go = true;
        player.join();
        library.join();
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }, kEndMs));
        ASSERT_TRUE(CleanedUp(w, idle_before));
        ASSERT_NE(FirstClose::first(), FirstClose::kNeither);
        const bool player_first = FirstClose::first() == FirstClose::kPlayer;
        players_first += player_first;
        EXPECT_EQ(w.closed_hooks, player_first ? 1 : 0);
    }
    std::printf("the player's close came first in %d of 24 rounds\n", players_first);
    windows.clear();
    ExpectNothingLeft();
}

// The worst moment for the library's close: after the player's close ended the
// window's loop and before its clean-up. Whatever that close leaves on the thread
// (a quit, to a loop that no longer runs) must not reach the next window.
TEST_F(WindowManager, ALibraryCloseAfterTheLoopEndedLeavesTheNextWindowWhole) {
    ASSERT_TRUE(PumpUntil([] { return IdleWorkerCount() == 0; }, kEndMs)) << "workers of an earlier test still idle";
    static HANDLE loop_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static HANDLE go_on = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(loop_ended);
    ResetEvent(go_on);
    window_detail::SetLoopEndedHookForTests([] {
        SetEvent(loop_ended);
        WaitForSingleObject(go_on, kEndMs);
    });

    Opened first;
    WindowOptions options;
    options.Framed = true;
    first.Open("about:blank#first", nullptr, nullptr, options);
    ASSERT_TRUE(first.WaitCreated());
    ASSERT_TRUE(first.WaitLoaded(1));
    ASSERT_TRUE(PostMessageW(first.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0));
    const bool held = PumpUntil([] { return WaitForSingleObject(loop_ended, 0) == WAIT_OBJECT_0; }, kEndMs);
    window_detail::SetLoopEndedHookForTests(nullptr);
    const int idle_before = IdleWorkerCount();
    CloseWebWindow(first.id());  // the login's timer, a moment late
    SetEvent(go_on);
    ASSERT_TRUE(held);
    EXPECT_EQ(first.closed_hooks, 1);
    ASSERT_TRUE(CleanedUp(first, idle_before));
    EXPECT_TRUE(first.Ended()) << "the first window's thread went on to serve other work";

    Opened second;
    second.Open("about:blank#second");
    ASSERT_TRUE(second.WaitCreated());
    EXPECT_EQ(second.id(), first.id() + 1);
    CloseWebWindow(second.id());
    EXPECT_TRUE(second.WaitEnded());
    EXPECT_TRUE(first.WaitEnded());
    ExpectNothingLeft();
}

// The player's close command: the framed window calls its hook once, the
// borderless one goes straight to the default procedure; either way the window
// goes, its loop ends and its engine is released on its thread.
TEST_F(WindowManager, ThePlayersCloseEndsTheWindowAndItsThread) {
    struct Case {
        const char* name;
        bool framed;
        int hooks;
    } cases[] = {{"framed", true, 1}, {"borderless, close to default", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened w;
        WindowOptions options;
        options.Framed = c.framed;
        options.CloseToDefault = !c.framed;
        w.Open("about:blank", nullptr, nullptr, options);
        ASSERT_TRUE(w.WaitCreated());
        ASSERT_TRUE(w.WaitLoaded(1));
        ASSERT_TRUE(PostMessageW(w.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0));
        EXPECT_TRUE(w.WaitEnded());
        EXPECT_FALSE(IsWindow(w.hwnd()));
        EXPECT_EQ(w.closed_hooks, c.hooks);
        EXPECT_TRUE(w.WaitEndCall());
        EXPECT_EQ(w.ended_calls(), 1);
        EXPECT_FALSE(w.window_at_end()) << "told of the end while the window was there";
        EXPECT_EQ(w.hooks_at_end(), c.hooks) << "told of the end before the close hook ran";
        CloseWebWindow(w.id());  // the login's timer after the player's close: nothing to do
    }
    ExpectNothingLeft();
}

TEST_F(WindowManager, OptionsSetParentOwnerAndBackground) {
    testing::RecordingWindow parent(WS_OVERLAPPEDWINDOW);
    testing::RecordingWindow owner;
    {
        Opened child;
        WindowOptions options;
        options.ParentWindow = parent.hwnd();
        options.OwnerWindow = owner.hwnd();  // the parent wins
        options.BackgroundColor = Rgba{10, 20, 30, 255};
        child.Open("about:blank", nullptr, nullptr, options);
        ASSERT_TRUE(child.WaitCreated());
        EXPECT_EQ(GetAncestor(child.hwnd(), GA_PARENT), parent.hwnd());
        ASSERT_TRUE(child.WaitLoaded(1));
        EXPECT_TRUE(PumpUntil([] { return testing::LatestBrowser()["background"] == nlohmann::json{255, 10, 20, 30}; }))
            << testing::LatestBrowser().dump();
        CloseWebWindow(child.id());
        EXPECT_TRUE(child.WaitEnded());
    }
    {
        Opened owned;
        WindowOptions options;
        options.OwnerWindow = owner.hwnd();
        owned.Open("about:blank", nullptr, nullptr, options);
        ASSERT_TRUE(owned.WaitCreated());
        EXPECT_EQ(GetWindow(owned.hwnd(), GW_OWNER), owner.hwnd());
        CloseWebWindow(owned.id());
        EXPECT_TRUE(owned.WaitEnded());
    }
    ExpectNothingLeft();
}

TEST_F(WindowManager, NewWindowsGoToTheBrowserWhenTheOptionsAskForIt) {
    static std::mutex lock;
    static std::vector<std::wstring> opened;
    browser_detail::SetShellOpenForTests([](HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
        std::lock_guard<std::mutex> hold(lock);
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    });
    Opened w;
    WindowOptions options;
    options.OpenNewWindowsInBrowser = true;
    w.Open("about:blank", nullptr, nullptr, options);
    ASSERT_TRUE(w.WaitCreated());
    ASSERT_TRUE(w.WaitLoaded(1));
    ASSERT_TRUE(Hooks().OpenWindow(0, L"https://example.test/terms?a=1&b=2"));
    EXPECT_TRUE(PumpUntil([] {
        std::lock_guard<std::mutex> hold(lock);
        return !opened.empty();
    }));
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://example.test/terms?a=1&b=2"}));
    }
    EXPECT_EQ(w.urls(), (std::vector<std::string>{"about:blank"})) << "not loaded in the window";
    CloseWebWindow(w.id());
    EXPECT_TRUE(w.WaitEnded());
    browser_detail::SetShellOpenForTests(nullptr);
    ExpectNothingLeft();
}

// No runtime, or a construction that gave up: the creation function hears of
// no window once, and its thread ends without leaving anything.
TEST_F(WindowManager, WithoutABrowserTheCreationFunctionIsToldThereIsNoWindow) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no runtime", [] { Hooks().SetVersion(nullptr, S_OK); }},
        {"every creation attempt failed", [] { Hooks().FailEnvironmentCall(5, E_FAIL); }},
        {"the controller was aborted", [] { Hooks().FailControllerCompletion(1, E_ABORT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooks().Reset();
        c.arrange();
        Opened w;
        w.Open("about:blank");
        ASSERT_TRUE(w.WaitCreated());
        EXPECT_TRUE(w.WaitEnded());
        EXPECT_EQ(w.id(), kNoWindow);
        EXPECT_EQ(w.created_calls(), 1);
        EXPECT_TRUE(w.WaitEndCall());
        EXPECT_EQ(w.ended_calls(), 1);
        EXPECT_TRUE(w.urls().empty());
    }
    Hooks().Reset();
    ExpectNothingLeft();

    Opened next;  // a window that cannot be made draws no id
    next.Open("about:blank");
    ASSERT_TRUE(next.WaitCreated());
    EXPECT_EQ(next.id(), 1);
    CloseWebWindow(next.id());
    EXPECT_TRUE(next.WaitEnded());
    ExpectNothingLeft();
}

}  // namespace
}  // namespace tavorn
