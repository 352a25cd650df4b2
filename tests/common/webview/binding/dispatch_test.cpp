// The dispatch table: numbered entries taken out and run on the view's thread in
// the order posted, numbers reused once free, nothing stored without an engine.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/common/webview/webview_binding.h"
#include "tests/common/webview/binding/view_thread.h"

namespace tavorn {
namespace {

using binding_detail::DispatchCounter;
using binding_detail::PendingDispatchCount;
using testing::PumpUntil;
using testing::ViewThread;
using testing::WaitUntil;

// What ran, in order, and on which thread.
struct RunLog {
    std::mutex lock;
    std::vector<int> order;
    std::vector<DWORD> threads;

    void Add(int tag) {
        std::lock_guard<std::mutex> hold(lock);
        order.push_back(tag);
        threads.push_back(GetCurrentThreadId());
    }
    size_t Size() {
        std::lock_guard<std::mutex> hold(lock);
        return order.size();
    }
};

struct Event {
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event() { CloseHandle(h); }
};

TEST(WebViewDispatch, TwoThreadsPostingBeforeTheViewRunsEitherBothRunOnceInPostingOrder) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    auto started = std::make_shared<Event>();
    auto gate = std::make_shared<Event>();
    RunLog log;
    // Keeps the view's thread busy until both posts are in.
    t.view().Dispatch([started, gate] {
        SetEvent(started->h);
        WaitForSingleObject(gate->h, 10000);
    });
    ASSERT_EQ(WaitForSingleObject(started->h, 10000), WAIT_OBJECT_0);

    const uintptr_t free_number = DispatchCounter();
    std::thread([&] { t.view().Dispatch([&] { log.Add(1); }); }).join();
    EXPECT_EQ(DispatchCounter(), free_number) << "the running entry's number is free again";
    std::thread([&] { t.view().Dispatch([&] { log.Add(2); }); }).join();
    EXPECT_EQ(DispatchCounter(), free_number + 1) << "a pending entry's number is skipped";
    EXPECT_EQ(PendingDispatchCount(), 2u);

    SetEvent(gate->h);
    ASSERT_TRUE(WaitUntil([&] { return log.Size() == 2; }));
    ASSERT_TRUE(t.Run([] {}));
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.threads, (std::vector<DWORD>{t.thread_id(), t.thread_id()}));
    EXPECT_EQ(PendingDispatchCount(), 0u);
}

TEST(WebViewDispatch, ADispatchAfterAnEarlierOneRanReusesItsNumber) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    ASSERT_TRUE(t.Run([] {}));
    const uintptr_t first = DispatchCounter();
    ASSERT_TRUE(t.Run([] {}));
    EXPECT_EQ(DispatchCounter(), first);
    ASSERT_TRUE(t.Run([] {}));
    EXPECT_EQ(DispatchCounter(), first);
    EXPECT_EQ(PendingDispatchCount(), 0u);
}

TEST(WebViewDispatch, WorkFromManyThreadsRunsOnceEachInPostingOrderOnTheViewsThread) {
    ViewThread t;
    ASSERT_TRUE(t.has_engine());
    constexpr int kThreads = 8;
    constexpr int kEach = 60;
    RunLog log;
    // Tickets are drawn with the post under one lock, so ticket order is posting order.
    std::mutex post_lock;
    int next_ticket = 0;
    std::vector<std::thread> posters;
    for (int p = 0; p < kThreads; ++p) {
        posters.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                std::lock_guard<std::mutex> hold(post_lock);
                const int ticket = next_ticket++;
                t.view().Dispatch([&log, ticket] { log.Add(ticket); });
            }
        });
    }
    for (auto& p : posters) p.join();
    ASSERT_TRUE(WaitUntil([&] { return log.Size() == kThreads * kEach; }, 20000)) << log.Size();
    ASSERT_TRUE(t.Run([] {}));

    std::vector<int> expected(kThreads * kEach);
    for (int i = 0; i < kThreads * kEach; ++i) expected[i] = i;
    EXPECT_EQ(log.order, expected);
    for (DWORD id : log.threads) ASSERT_EQ(id, t.thread_id());
    EXPECT_EQ(PendingDispatchCount(), 0u);
}

TEST(WebViewDispatch, WithoutAnEngineTheFunctionIsDroppedAndNothingStored) {
    edgeWebView view(nullptr);
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    bool ran = false;
    view.Dispatch([held, &ran] { ran = true; });
    held.reset();
    EXPECT_TRUE(watch.expired()) << "the function and what it holds are freed";
    EXPECT_FALSE(ran);
    EXPECT_EQ(PendingDispatchCount(), 0u);
    EXPECT_EQ(DispatchCounter(), 0u);
}

// Work that an engine can no longer run must not stay in the table with what it holds.
TEST(WebViewDispatch, DestroyLeavesNoEntryOfItsEngineBehind) {
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    bool first_ran = false;
    std::thread owner([&] {
        std::shared_ptr<WebView> view = NewWebView(false, nullptr, nullptr);
        ASSERT_NE(view->Window(), nullptr);
        // Runs while the engine drains its queue on the way out, and posts once more.
        view->Dispatch([&, view, held] {
            first_ran = true;
            view->Dispatch([held] {});
        });
        view->Destroy();
        EXPECT_EQ(view->Window(), nullptr) << "a destroyed view acts as one without an engine";
    });
    owner.join();
    held.reset();
    EXPECT_TRUE(first_ran);
    EXPECT_EQ(PendingDispatchCount(), 0u);
    EXPECT_TRUE(watch.expired());
}


// Many threads dispatch while another destroys the view, the way a timer thread
// closes a login window the player may be closing too: every item runs on the
// engine's thread or is freed unrun, and the table keeps nothing.
TEST(WebViewDispatch, DestroyRacingDispatchesFromManyThreadsRunsOrFreesEveryItem) {
    enum class How { kFromAnotherThread, kDispatched };
    constexpr int kPosters = 6;
    constexpr int kRounds = 12;
    for (How how : {How::kFromAnotherThread, How::kDispatched}) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(how == How::kDispatched ? "dispatched Destroy" : "Destroy from another thread") +
                         ", round " + std::to_string(round));
            auto token = std::make_shared<int>(0);
            std::atomic<int> ran{0};
            std::atomic<int> ran_elsewhere{0};
            std::atomic<int> posted{0};
            int posted_before_destroy = 0;
            std::atomic<bool> destroyed{false};
            std::atomic<bool> stop{false};
            Event made;
            std::shared_ptr<WebView> view;
            DWORD engine_thread = 0;
            std::thread owner([&] {
                view = NewWebView(false, nullptr, nullptr);
                engine_thread = GetCurrentThreadId();
                SetEvent(made.h);
                PumpUntil([&] { return stop.load(); }, 20000);
                // What is still queued (a dispatched Destroy among it) runs now.
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
                view->Destroy();
            });
            ASSERT_EQ(WaitForSingleObject(made.h, 10000), WAIT_OBJECT_0);
            ASSERT_NE(static_cast<edgeWebView&>(*view).Engine(), nullptr);

            std::vector<std::thread> posters;
            for (int p = 0; p < kPosters; ++p) {
                posters.emplace_back([&] {
                    // Posts until well after the destruction began.
                    for (int after = 0; after < 200;) {
                        view->Dispatch([token, &ran, &ran_elsewhere, engine_thread] {
                            ++ran;
                            if (GetCurrentThreadId() != engine_thread) ++ran_elsewhere;
                        });
                        ++posted;
                        if (destroyed) ++after;
                    }
                });
            }
            std::thread destroyer([&] {
                WaitUntil([&] { return posted.load() >= 50; });
                Sleep(static_cast<DWORD>(round % 3));
                posted_before_destroy = posted.load();
                if (how == How::kDispatched) {
                    WebView* v = view.get();
                    view->Dispatch([v] { v->Destroy(); });
                    WaitUntil([&] { return static_cast<edgeWebView&>(*view).Engine() == nullptr; }, 10000);
                } else {
                    view->Destroy();
                }
                destroyed = true;
            });
            destroyer.join();
            for (auto& p : posters) p.join();
            stop = true;
            owner.join();

            EXPECT_EQ(ran_elsewhere.load(), 0);
            // Work posted before the destruction began runs before the engine goes.
            EXPECT_GE(ran.load(), posted_before_destroy);
            EXPECT_EQ(token.use_count(), 1) << "an item was neither run nor freed";
            EXPECT_EQ(PendingDispatchCount(), 0u);
            EXPECT_EQ(static_cast<edgeWebView&>(*view).Engine(), nullptr);
        }
    }
}

}  // namespace
}  // namespace tavorn
