#pragma once
// A private data folder with a published configuration, and blocking forms of the
// store's asynchronous operations.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "sdk/common/config/sdk_config.h"
#include "sdk/store/kv_store.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {

// Long enough never to fire on a working store; bounds a broken one.
inline constexpr auto kStoreWait = std::chrono::seconds(30);

struct TextAndStatus {
    std::string text;
    Status status;
};

inline Status SaveSync(const KvStore& store, std::string key, std::string value) {
    auto p = std::make_shared<std::promise<Status>>();
    auto f = p->get_future();
    store.SaveString(std::move(key), std::move(value), [p](Status s) { p->set_value(std::move(s)); });
    if (f.wait_for(kStoreWait) != std::future_status::ready) {
        ADD_FAILURE() << "SaveString never reported";
        return Failure("no report");
    }
    return f.get();
}

inline TextAndStatus GetSync(const KvStore& store, std::string key, std::string fallback = "") {
    auto p = std::make_shared<std::promise<TextAndStatus>>();
    auto f = p->get_future();
    store.GetString(std::move(key), std::move(fallback),
                    [p](std::string text, Status s) { p->set_value({std::move(text), std::move(s)}); });
    if (f.wait_for(kStoreWait) != std::future_status::ready) {
        ADD_FAILURE() << "GetString never reported";
        return {"", Failure("no report")};
    }
    return f.get();
}

inline Status RemoveSync(const KvStore& store, std::string key) {
    auto p = std::make_shared<std::promise<Status>>();
    auto f = p->get_future();
    store.Remove(std::move(key), [p](Status s) { p->set_value(std::move(s)); });
    if (f.wait_for(kStoreWait) != std::future_status::ready) {
        ADD_FAILURE() << "Remove never reported";
        return Failure("no report");
    }
    return f.get();
}

inline std::string FailureText(const Status& s) { return s.ok() ? std::string("(ok)") : s.failure().Text(); }

inline bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() : local_("LOCALAPPDATA", dir_.path()) { Configure("store-secret", kEnvProduction); }
    ~StoreFixture() override { PublishConfig(nullptr); }

    void Configure(std::string secret, std::int32_t env, std::string appId = "4711", std::string deviceHost = "") {
        auto config = std::make_shared<SdkConfig>();
        config->DeviceApiHostOverride = std::move(deviceHost);
        config->AppSecret = std::move(secret);
        config->EnvType = env;
        config->AppId = std::move(appId);
        config->DataFolderName = "StoreTests";
        PublishConfig(config);
    }

    std::string KvFolder() const { return dir_.path() + "\\StoreTests\\" + CurrentConfig()->AppId + "\\KV"; }

    KvStoreHandle Open() {
        auto opened = openKvStore();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.failure().Text());
        return opened.ok() ? *opened : KvStoreHandle();
    }

    TempDir dir_;
    ScopedEnv local_;
};

}  // namespace tavorn::testing
