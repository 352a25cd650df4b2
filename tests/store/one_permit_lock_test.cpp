#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "sdk/store/one_permit_lock.h"
#include "tests/store/store_fixture.h"

namespace tavorn::testing {
namespace {

// One thread takes the permit, another gives it back, over and over. A release that
// the waiting taker misses stops the exchange for good; a permit granted without a
// release finds the last hand-off still unclaimed.
TEST(OnePermitLockTest, ReleaseByAnotherThreadAlwaysWakesTheWaiter) {
    constexpr long kRounds = 20000;
    struct Shared {
        OnePermitLock lock;
        std::atomic<int> handoff{0};
        std::atomic<bool> stop{false};
        std::atomic<bool> grantedTwice{false};
        std::promise<void> finished;
    };
    auto s = std::make_shared<Shared>();
    auto finished = s->finished.get_future();

    std::thread releaser([s] {
        for (long i = 0; i < kRounds; ++i) {
            while (s->handoff.load(std::memory_order_acquire) == 0) {
                if (s->stop) return;
                std::this_thread::yield();
            }
            s->handoff.store(0, std::memory_order_relaxed);
            s->lock.release();
        }
    });
    std::thread taker([s] {
        for (long i = 0; i < kRounds; ++i) {
            s->lock.acquire();
            if (s->handoff.load(std::memory_order_acquire) != 0) s->grantedTwice = true;
            s->handoff.store(1, std::memory_order_release);
        }
        s->finished.set_value();
    });

    const bool done = finished.wait_for(kStoreWait) == std::future_status::ready;
    EXPECT_TRUE(done) << "a release did not wake the waiting taker";
    s->stop = true;
    releaser.join();
    // A taker asleep for good cannot be joined; it keeps the shared state alive.
    if (done)
        taker.join();
    else
        taker.detach();
    EXPECT_FALSE(s->grantedTwice);
}

}  // namespace
}  // namespace tavorn::testing
