#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/common/config/sdk_config.h"

namespace tavorn {
namespace {

std::shared_ptr<const SdkConfig> Record(int n) {
    auto c = std::make_shared<SdkConfig>();
    c->AppId = std::to_string(n);
    c->AppSecret = "secret-" + std::to_string(n);
    c->DataFolderName = "folder-" + std::to_string(n);
    c->EnvType = n % 3;
    return c;
}

// Each test case runs in a fresh process, so "nothing published yet" holds here.
TEST(PublishConfig, AbsentUntilPublishedThenDefaultsAreUsed) {
    EXPECT_EQ(CurrentConfig(), nullptr);
    auto d = CurrentConfigOrDefault();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->Debug);
    EXPECT_EQ(d->AppId, "");
    EXPECT_EQ(d->DataFolderName, "");
    EXPECT_EQ(d->EnvType, 0);
    EXPECT_EQ(d->TokenInspectInterval.count(), 0);

    auto r = Record(5);
    PublishConfig(r);
    EXPECT_EQ(CurrentConfig(), r);
    EXPECT_EQ(CurrentConfigOrDefault(), r);
}

TEST(PublishConfig, ReaderKeepsTheRecordItTookAcrossAReplacement) {
    PublishConfig(Record(1));
    auto taken = CurrentConfig();
    PublishConfig(Record(2));
    EXPECT_EQ(taken->AppId, "1");
    EXPECT_EQ(CurrentConfig()->AppId, "2");
}

TEST(PublishConfig, ReadersUnderConcurrentPublishingSeeWholeRecords) {
    PublishConfig(Record(0));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                auto c = CurrentConfig();
                if (!c || c->AppSecret != "secret-" + c->AppId || c->DataFolderName != "folder-" + c->AppId)
                    torn.fetch_add(1);
            }
        });
    }
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 5000; ++i) PublishConfig(Record(t * 100000 + i));
        });
    for (auto& w : writers) w.join();
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace tavorn
