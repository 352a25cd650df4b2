#pragma once
// The login flows against the stand-in services and a real store file in a private
// user folder, with the flows' clock under the test's hand. Every test ends by
// scanning the log file it wrote for the tokens it saw.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/account/records/login_record.h"
#include "sdk/account/records/token_records.h"
#include "sdk/common/config/data_dir.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/log.h"
#include "sdk/login/login_clock.h"
#include "sdk/login/login_record_store.h"
#include "sdk/login/login_state_listeners.h"
#include "sdk/store/kv_store.h"
#include "sdk/store/kvfile/kv_file.h"
#include "sdk/store/store_texts.h"
#include "tests/store/store_fixture.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {

template <class T>
struct Outcome {
    std::optional<T> value;
    std::optional<SdkError> error;
    bool storeFree = true;  // the flow's store was closed when it reported
};

inline std::string Describe(const std::optional<SdkError>& e) { return e ? e->Error() : std::string("(no error)"); }

class LoginFlowTest : public ::testing::Test {
protected:
    static constexpr const char* kSecret = "flow-secret";

    LoginFlowTest() : local_("LOCALAPPDATA", dir_.path()), service_(StandIn::Spawn(nlohmann::json{{"secret", kSecret}})) {
        InitErrorMessages();
        Configure();
        log::InitLogging();
        now_ = UnixSecondsNow();
        SetLoginClock([this] { return now_.load(); });
        loginStateListeners().Add(LoginStateObserver([this](bool v) {
            std::lock_guard<std::mutex> lock(toldMutex_);
            told_.push_back(v);
        }));
    }

    ~LoginFlowTest() override {
        ExpectNoSecretLogged();
        loginStateListeners().Clear();
        SetLoginClock(nullptr);
        setLastLoginRecord(nullptr);
        PublishConfig(nullptr);
    }

    // `change` edits the record before it is published.
    template <class Change>
    void Configure(Change change) {
        auto config = std::make_shared<SdkConfig>();
        config->Debug = true;  // every level reaches the log file
        config->AppSecret = kSecret;
        config->AppId = "4711";
        config->DataFolderName = "LoginTests";
        config->AccountApiHostOverride = service_.Base();
        config->DeviceApiHostOverride = service_.Base();
        change(*config);
        PublishConfig(config);
    }
    void Configure() {
        Configure([](SdkConfig&) {});
    }

    // Runs `start` with callbacks that count their calls and check, on the reporting
    // thread, that the store file is free again.
    template <class T, class Start>
    Outcome<T> Await(Start start) {
        struct State {
            std::promise<Outcome<T>> done;
            std::atomic<int> reports{0};
        };
        auto state = std::make_shared<State>();
        auto finish = [state](Outcome<T> outcome) {
            outcome.storeFree = StoreFileFree();
            if (++state->reports == 1) state->done.set_value(std::move(outcome));
        };
        start(Callbacks<T>{[finish](T v) { finish({std::move(v), std::nullopt}); },
                           [finish](SdkError e) { finish({std::nullopt, std::move(e)}); }});
        auto f = state->done.get_future();
        if (f.wait_for(kStoreWait) != std::future_status::ready) {
            ADD_FAILURE() << "no callback";
            return {};
        }
        Outcome<T> got = f.get();
        reportCounts_.push_back([state] { return state->reports.load(); });  // checked at the end
        return got;
    }

    // Whether no store handle holds the file: the key/value file's own open, which
    // does not wait for the lock.
    static bool StoreFileFree() {
        auto folder = DataDir(store_texts::kFolder);
        if (!folder.ok()) return false;
        auto probe = kv::Open(*folder + "\\" + storeFileName());
        if (!probe.ok()) return false;
        (*probe)->Close();
        return true;
    }

    KvStoreHandle Open() {
        auto opened = openKvStore();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.failure().Text());
        return opened.ok() ? *opened : KvStoreHandle();
    }

    // A record with a token the stand-in issued, checked `checkedAgo` seconds ago.
    LastLoginRecord Record(std::int64_t expiresIn, std::int64_t checkedAgo, std::string token = "") {
        LastLoginRecord r;
        r.LoginPlatform = 1;
        r.LastInspectTime = now_ - checkedAgo;
        r.TokenRet.AccessToken = token.empty() ? service_.IssueToken() : token;
        r.TokenRet.OpenId = "oid-stored";
        r.TokenRet.ExpiryTime = now_ + expiresIn;
        r.TokenRet.MainActivePlatform = 3;
        r.TokenRet.Platform = 5;
        r.TokenRet.CreateTime = 1700000000;
        r.TokenRet.Scope = std::vector<std::string>{"profile"};
        return r;
    }

    void Store(const LastLoginRecord& record) {
        KvStoreHandle store = Open();
        ASSERT_TRUE(SaveSync(store, std::string(lastLoginRecordKey), RecordJsonText(record)).ok());
        store.closeStore();
    }

    // The stored text, or nullopt when nothing is stored.
    std::optional<std::string> StoredText() {
        KvStoreHandle store = Open();
        auto read = GetSync(store, std::string(lastLoginRecordKey));
        store.closeStore();
        if (!read.status.ok()) return std::nullopt;
        return read.text;
    }

    std::optional<LastLoginRecord> StoredRecord() {
        auto text = StoredText();
        if (!text) return std::nullopt;
        return nlohmann::json::parse(*text).get<LastLoginRecord>();
    }

    // A token the log file must not hold, beside every token the stand-in issues.
    void Secret(std::string value) { secrets_.push_back(std::move(value)); }

    void ExpectNoSecretLogged() {
        for (const auto& count : reportCounts_) EXPECT_EQ(count(), 1) << "a flow reported more than once";
        auto path = log::LogFilePath();
        if (!path.ok() || !FileExists(*path)) return;
        const std::string text = ReadFile(*path);
        // Access, refresh, session and game tokens as the stand-in makes them.
        static const std::regex issued("\\b(at|rt|st|ga)-[0-9a-f]{24}\\b");
        std::smatch m;
        EXPECT_FALSE(std::regex_search(text, m, issued)) << "logged: " << m.str();
        for (const auto& s : secrets_) EXPECT_EQ(text.find(s), std::string::npos) << "logged: " << s;
    }

    TempDir dir_;
    ScopedEnv local_;
    StandIn service_;
    std::atomic<std::int64_t> now_{0};
    // What the login-state observer heard, in order.
    std::vector<bool> Told() {
        std::lock_guard<std::mutex> lock(toldMutex_);
        return told_;
    }

    std::mutex toldMutex_;
    std::vector<bool> told_;
    std::vector<std::string> secrets_;
    std::vector<std::function<int()>> reportCounts_;
};

}  // namespace tavorn::testing
