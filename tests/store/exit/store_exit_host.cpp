// A host that uses the store and returns from main the moment its last result has
// arrived, while the workers that reported may still be ending.
// Usage: store_exit_host [READERS]: the sequence ends with READERS reads at once
// (default 16). Prints "ok" and the value read.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <memory>
#include <string>

#include "sdk/common/config/sdk_config.h"
#include "sdk/store/kv_store.h"

namespace {

using namespace tavorn;

bool Save(const KvStore& store, const std::string& value) {
    auto done = std::make_shared<std::promise<bool>>();
    auto f = done->get_future();
    store.SaveString("exit-key", value, [done](Status s) { done->set_value(s.ok()); });
    return f.get();
}

std::string Read(const KvStore& store) {
    auto done = std::make_shared<std::promise<std::string>>();
    auto f = done->get_future();
    store.GetString("exit-key", "", [done](std::string text, Status) { done->set_value(std::move(text)); });
    return f.get();
}

}  // namespace

int main(int argc, char** argv) {
    const int readers = argc > 1 ? std::atoi(argv[1]) : 16;
    auto config = std::make_shared<SdkConfig>();
    config->AppSecret = "exit-secret";
    config->AppId = "7";
    config->DataFolderName = "StoreExit";
    PublishConfig(config);

    auto first = openKvStore();
    if (!first) {
        std::fprintf(stderr, "open: %s\n", first.failure().Text().c_str());
        return 2;
    }
    const std::string before = Read(*first);
    for (int i = 0; i < 3; ++i)
        if (!Save(*first, "value " + std::to_string(i))) return 3;
    if (!first->closeStore()) return 4;

    auto second = openKvStore();
    if (!second) return 5;
    const std::string after = Read(*second);

    // The readers' callbacks all return together, the moment the last result is in,
    // and main returns with them: their workers are all finishing as the process ends.
    // What the callbacks share is never destroyed, so it outlives main.
    struct Barrier {
        std::mutex mu;
        std::condition_variable cv;
        int left = 0;
        bool same = true;
    };
    auto& barrier = *new Barrier;
    barrier.left = readers;
    for (int i = 0; i < readers; ++i)
        second->GetString("exit-key", "", [&barrier, after](std::string text, Status) {
            std::unique_lock<std::mutex> hold(barrier.mu);
            barrier.same = barrier.same && text == after;
            if (--barrier.left == 0) barrier.cv.notify_all();
            barrier.cv.wait(hold, [&] { return barrier.left == 0; });
        });
    bool same;
    {
        std::unique_lock<std::mutex> hold(barrier.mu);
        barrier.cv.wait(hold, [&] { return barrier.left == 0; });
        same = barrier.same;
    }
    if (!same) return 6;
    std::printf("ok %s\n", after.c_str());
    std::fflush(stdout);
    return 0;
}
