// The queue of one through which a worker hands a result to a waiting thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/common/model/one_element_queue.h"

namespace tavorn {
namespace {

TEST(OneElementQueue, KeepsTheFirstOfManyConcurrentPuts) {
    for (int round = 0; round < 50; ++round) {
        auto q = std::make_shared<OneElementQueue<int>>();
        std::atomic<int> accepted{0};
        std::vector<std::thread> producers;
        for (int i = 1; i <= 8; ++i)
            producers.emplace_back([q, i, &accepted] {
                if (q->Put(i)) ++accepted;
            });
        const int got = q->Take();
        for (auto& t : producers) t.join();
        EXPECT_EQ(accepted.load(), 1);
        EXPECT_GE(got, 1);
        EXPECT_LE(got, 8);
    }
}

TEST(OneElementQueue, APutBeforeTheTakeDoesNotWaitAndLatePutsAreDropped) {
    OneElementQueue<int> q;
    EXPECT_TRUE(q.Put(7));
    EXPECT_EQ(q.Take(), 7);
    EXPECT_FALSE(q.Put(8));  // a second result after the first was taken
}

}  // namespace
}  // namespace tavorn
