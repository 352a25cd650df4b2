#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/common/webview/engine/engine_harness.h"

namespace tavorn::testing {
namespace {

using webview::detail::win32_edge_engine;
using webview::detail::window_count;

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Hooks());
        Hooks().Reset();
    }
};

TEST_F(Loop, RunEndsOnlyWithTheLastEngineWindow) {
    int result = -2;
    bool ran_after_first_close = false;
    EXPECT_TRUE(RunOnOwnThread([&] {
        auto first = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
        auto second = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
        ASSERT_NE(first->window(), nullptr);
        ASSERT_NE(second->window(), nullptr);
        EXPECT_EQ(window_count().load(), 2u);
        HWND first_window = first->window();
        HWND second_window = second->window();
        first->dispatch([&] {
            PostMessageW(first_window, WM_CLOSE, 0, 0);
            // Runs after the first window's close: the loop must still be going.
            second->dispatch([&] {
                ran_after_first_close = true;
                EXPECT_EQ(window_count().load(), 1u);
                EXPECT_EQ(first->window(), nullptr);
                PostMessageW(second_window, WM_CLOSE, 0, 0);
            });
        });
        result = first->run();
        EXPECT_EQ(window_count().load(), 0u);
        EXPECT_EQ(second->window(), nullptr);
        second.reset();
        first.reset();
        EXPECT_EQ(window_count().load(), 0u);
    }));
    EXPECT_TRUE(ran_after_first_close);
    EXPECT_EQ(result, 0);
}

// Each login window has a thread of its own: closing one ends that thread's loop
// and leaves the other's running.
TEST_F(Loop, EachThreadsLoopEndsWithItsOwnLastWindow) {
    struct Side {
        win32_edge_engine* engine = nullptr;
        HWND window = nullptr;
        int result = -2;
        uint32_t windows_after_loop = 99;
        EngineThreadRunner runner;

        bool Start() {
            return runner.Start({
                .make =
                    [this] {
                        engine = new win32_edge_engine(false, nullptr, nullptr);
                        window = engine->window();
                        return window != nullptr;
                    },
                .loop =
                    [this] {
                        result = engine->run();
                        windows_after_loop = window_count().load();
                    },
                .destroy = [this] { delete engine; },
                .post = [this](std::function<void()> work) { engine->dispatch(std::move(work)); },
                .quit = nullptr,
            });
        }
    };
    Side first;
    Side second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    uint32_t second_windows = 0;
    ASSERT_TRUE(second.runner.Run([&] { second_windows = window_count().load(); }));
    EXPECT_EQ(second_windows, 1u) << "a thread counts its own windows only";

    PostMessageW(first.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.runner.WaitEnded()) << "the first thread's loop went on without a window";
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.windows_after_loop, 0u);

    bool second_running = false;
    ASSERT_TRUE(second.runner.Run([&] { second_running = IsWindow(second.window) != FALSE; }));
    EXPECT_TRUE(second_running);

    PostMessageW(second.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(second.runner.WaitEnded());
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(second.windows_after_loop, 0u);
}

TEST_F(Loop, DestroyingAnOpenEngineCountsDownOnceAndLeavesOthersRunning) {
    bool still_running = false;
    int result = -2;
    EXPECT_TRUE(RunOnOwnThread([&] {
        auto keeper = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
        auto doomed = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
        EXPECT_EQ(window_count().load(), 2u);
        keeper->dispatch([&] {
            doomed.reset();
            EXPECT_EQ(window_count().load(), 1u);
            keeper->dispatch([&] {
                still_running = true;
                keeper->terminate();
            });
        });
        result = keeper->run();
        EXPECT_EQ(window_count().load(), 1u);
        keeper.reset();
        EXPECT_EQ(window_count().load(), 0u);
    }));
    EXPECT_TRUE(still_running);
    EXPECT_EQ(result, 0);
}

TEST_F(Loop, WindowCountNeverGoesBelowZero) {
    EXPECT_TRUE(RunOnOwnThread([&] {
        win32_edge_engine engine(false, nullptr, nullptr);
        window_count().store(0);
        engine.window_destroyed(true);
        EXPECT_EQ(window_count().load(), 0u);
        engine.window_created();
        engine.window_created();
        engine.window_destroyed(false);
        EXPECT_EQ(window_count().load(), 1u);
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "count above 0 must not end the loop";
        engine.window_destroyed(false);
        EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        engine.window_created();
        engine.window_destroyed(true);
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "skip flag set";
        window_count().store(1);  // the engine's own window, given back for its destruction
    }));
}

TEST_F(Loop, WorkFromManyThreadsRunsOnceEachInOrderOnTheEngineThread) {
    constexpr int kThreads = 8;
    constexpr int kItems = 300;
    LiveEngine live;
    ASSERT_NE(live.engine(), nullptr);
    struct Record {
        int thread;
        int seq;
        DWORD ran_on;
    };
    std::mutex mutex;
    std::vector<Record> records;
    std::vector<HANDLE> threads;
    struct Poster {
        win32_edge_engine* engine;
        int index;
        std::mutex* mutex;
        std::vector<Record>* records;
    };
    std::vector<Poster> posters;
    posters.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) posters.push_back({live.engine(), t, &mutex, &records});
    for (auto& poster : posters) {
        threads.push_back(CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* poster = static_cast<Poster*>(p);
                for (int i = 0; i < kItems; ++i) {
                    poster->engine->dispatch([poster, i] {
                        std::lock_guard<std::mutex> lock(*poster->mutex);
                        poster->records->push_back({poster->index, i, GetCurrentThreadId()});
                    });
                }
                return 0;
            },
            &poster, 0, nullptr));
    }
    WaitForMultipleObjects(kThreads, threads.data(), TRUE, kWatchdogMs);
    for (HANDLE h : threads) CloseHandle(h);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return records.size() >= kThreads * kItems;
    }));
    Sleep(50);  // nothing may run twice
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(records.size(), static_cast<size_t>(kThreads * kItems));
    std::vector<int> next(kThreads, 0);
    for (const Record& r : records) {
        EXPECT_EQ(r.ran_on, live.thread_id());
        EXPECT_EQ(r.seq, next[r.thread]) << "thread " << r.thread;
        next[r.thread] = r.seq + 1;
    }
}

// Work posted just before destruction still runs, during the destruction.
TEST_F(Loop, DestructionDrainsWorkPostedBeforeIt) {
    std::vector<int> ran;
    std::atomic<int> alive{0};
    EXPECT_TRUE(RunOnOwnThread([&] {
        auto engine = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
        ASSERT_NE(engine->message_window, nullptr);
        auto token = std::make_shared<int>(0);
        for (int i = 0; i < 20; ++i) engine->dispatch([&ran, i, token] { ran.push_back(i); });
        // A quit message in the queue does not stop the draining.
        PostQuitMessage(0);
        for (int i = 20; i < 40; ++i) engine->dispatch([&ran, i, token] { ran.push_back(i); });
        engine.reset();
        alive = static_cast<int>(token.use_count()) - 1;
    }));
    ASSERT_EQ(ran.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(alive.load(), 0) << "every work item is freed";
}

// Work that can no longer run is freed rather than kept.
TEST_F(Loop, WorkThatCannotRunIsFreed) {
    auto token = std::make_shared<int>(0);
    bool ran = false;
    EXPECT_TRUE(RunOnOwnThread([&] {
        // The host's thread, as a host has it: the runtime needs its apartment.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        {
            // An engine in a supplied window does not drain: its queued work is dropped.
            win32_edge_engine engine(false, host, nullptr);
            ASSERT_NE(engine.message_window, nullptr);
            for (int i = 0; i < 10; ++i) engine.dispatch([token, &ran] { ran = true; });
            EXPECT_EQ(token.use_count(), 11);
        }
        EXPECT_EQ(token.use_count(), 1);

        // Posting to an engine whose message window is gone frees the item at once.
        win32_edge_engine engine(false, nullptr, nullptr);
        DestroyWindow(engine.message_window);
        EXPECT_EQ(engine.message_window, nullptr);
        engine.dispatch([token, &ran] { ran = true; });
        EXPECT_EQ(token.use_count(), 1);
        DestroyWindow(host);
        CoUninitialize();
    }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1);
}

// Work that other threads posted while the engine's thread was busy runs in
// the destruction's draining, each thread's items in their order.
TEST_F(Loop, WorkFromOtherThreadsRunsInTheDrain) {
    constexpr int kThreads = 4;
    constexpr int kItems = 100;
    std::vector<std::pair<int, int>> ran;
    auto token = std::make_shared<int>(0);
    EXPECT_TRUE(RunOnOwnThread([&] {
        auto engine = std::make_unique<win32_edge_engine>(false, nullptr, nullptr);
        struct Ctx {
            win32_edge_engine* engine;
            int index;
            std::vector<std::pair<int, int>>* ran;
            std::shared_ptr<int> token;
        };
        std::vector<Ctx> contexts;
        for (int t = 0; t < kThreads; ++t) contexts.push_back({engine.get(), t, &ran, token});
        std::vector<HANDLE> threads;
        for (auto& ctx : contexts) {
            threads.push_back(CreateThread(
                nullptr, 0,
                [](void* p) -> DWORD {
                    auto* c = static_cast<Ctx*>(p);
                    for (int i = 0; i < kItems; ++i) {
                        auto* ran = c->ran;
                        const int index = c->index;
                        // Runs on the engine's thread only: no lock needed for `ran`.
                        c->engine->dispatch([ran, index, i, token = c->token] { ran->push_back({index, i}); });
                    }
                    return 0;
                },
                &ctx, 0, nullptr));
        }
        WaitForMultipleObjects(kThreads, threads.data(), TRUE, kWatchdogMs);
        for (HANDLE h : threads) CloseHandle(h);
        contexts.clear();
        EXPECT_TRUE(ran.empty());
        engine.reset();
    }));
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kItems));
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, seq] : ran) {
        EXPECT_EQ(seq, next[thread]);
        next[thread] = seq + 1;
    }
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace tavorn::testing
