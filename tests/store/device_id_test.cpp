#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "sdk/account/records/token_records.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/log/file_logger.h"
#include "sdk/common/log/log.h"
#include "sdk/store/device_id.h"
#include "sdk/store/device_id_texts.h"
#include "tests/store/store_fixture.h"
#include "tests/support/standin.h"

namespace tavorn::testing {
namespace {

const std::string kRegister(service::kDeviceRegisterPath);
const std::string kRefresh(service::kDeviceRefreshPath);

template <class T>
struct Outcome {
    std::optional<T> value;
    std::optional<SdkError> error;
};

template <class T, class Start>
Outcome<T> Await(Start start) {
    auto p = std::make_shared<std::promise<Outcome<T>>>();
    auto f = p->get_future();
    start(Callbacks<T>{[p](T v) { p->set_value({std::move(v), std::nullopt}); },
                       [p](SdkError e) { p->set_value({std::nullopt, std::move(e)}); }});
    if (f.wait_for(kStoreWait) != std::future_status::ready) {
        ADD_FAILURE() << "no callback";
        return {};
    }
    return f.get();
}

class DeviceIdTest : public StoreFixture {
protected:
    DeviceIdTest() : service_(StandIn::Spawn(nlohmann::json{{"secret", "store-secret"}})) {
        InitErrorMessages();
        Configure("store-secret", kEnvProduction, "4711", service_.Base());
        store_ = Open();
    }
    ~DeviceIdTest() override { store_.closeStore(); }

    Outcome<std::string> Get() { return Await<std::string>([&](auto cb) { GetDeviceId(store_, cb); }); }
    Outcome<bool> Refresh() { return Await<bool>([&](auto cb) { RefreshDeviceId(store_, cb); }); }

    void Store(const std::string& text) { ASSERT_TRUE(SaveSync(store_, std::string(device_id_texts::kStoreKey), text).ok()); }
    nlohmann::json Stored() {
        auto read = GetSync(store_, std::string(device_id_texts::kStoreKey));
        EXPECT_TRUE(read.status.ok()) << FailureText(read.status);
        return read.status.ok() ? nlohmann::json::parse(read.text) : nlohmann::json();
    }

    // The lock is free when another operation can take it; a held lock fails the
    // wait instead of hanging the test.
    void ExpectLockFree() {
        auto ran = std::make_shared<std::promise<void>>();
        auto f = ran->get_future();
        KvStoreHandle store = store_;
        std::thread([ran, store] {
            RefreshDeviceId(store, Callbacks<bool>{[ran](bool) { ran->set_value(); },
                                                   [ran](SdkError) { ran->set_value(); }});
        }).detach();
        EXPECT_EQ(f.wait_for(kStoreWait), std::future_status::ready) << "device-identity lock still held";
    }

    StandIn service_;
    KvStoreHandle store_;
};

TEST_F(DeviceIdTest, FirstUseRegistersStoresAndIsThenReportedWithoutRequests) {
    auto refreshed = Refresh();
    ASSERT_TRUE(refreshed.value);
    EXPECT_FALSE(*refreshed.value);  // nothing stored: no refresh, no registration

    auto first = Get();
    ASSERT_TRUE(first.value) << (first.error ? first.error->Error() : "");
    EXPECT_EQ(first.value->rfind("dev-", 0), 0u);
    EXPECT_EQ(service_.Count(kRegister), 1);
    EXPECT_EQ(service_.Stats()["signature_failures"], 0);
    auto request = nlohmann::json::parse(service_.Stats()["requests"].back()["body"].get<std::string>());
    EXPECT_EQ(request[std::string(service::kAppIdParam)], 4711);
    EXPECT_TRUE(request[std::string(service::kDeviceDataParam)].contains("mac_address"));
    EXPECT_FALSE(request.contains(std::string(service::kDeviceIdParam)));

    nlohmann::json stored = Stored();
    EXPECT_EQ(stored["device_id"], *first.value);
    EXPECT_GT(stored["next_refresh_time"].get<std::int64_t>(), UnixSecondsNow());
    EXPECT_EQ(stored.dump().find("device_id"), 2u);  // the identifier comes first

    auto second = Get();
    ASSERT_TRUE(second.value);
    EXPECT_EQ(*second.value, *first.value);
    auto notDue = Refresh();
    ASSERT_TRUE(notDue.value);
    EXPECT_FALSE(*notDue.value);
    EXPECT_EQ(service_.Stats()["total"], 1);
}

TEST_F(DeviceIdTest, RefreshIsSentOnceTheRefreshTimeIsReached) {
    const std::int64_t now = UnixSecondsNow();
    struct Case {
        const char* name;
        std::string stored;
        bool due;
    };
    const Case cases[] = {
        {"an hour ahead", R"({"device_id":"dev-old","next_refresh_time":)" + std::to_string(now + 3600) + "}", false},
        {"this second", R"({"device_id":"dev-old","next_refresh_time":)" + std::to_string(now) + "}", true},
        {"passed", R"({"device_id":"dev-old","next_refresh_time":)" + std::to_string(now - 60) + "}", true},
        {"zero", R"({"device_id":"dev-old","next_refresh_time":0})", true},
        {"missing", R"({"device_id":"dev-old"})", true},
        {"no identifier", R"({"device_id":"","next_refresh_time":0})", false},
        {"not JSON", "{{{", false},
    };
    for (const auto& c : cases) {
        service_.Reset();
        Store(c.stored);
        auto refreshed = Refresh();
        ASSERT_TRUE(refreshed.value) << c.name << ": " << (refreshed.error ? refreshed.error->Error() : "");
        EXPECT_EQ(*refreshed.value, c.due) << c.name;
        EXPECT_EQ(service_.Count(kRefresh), c.due ? 1 : 0) << c.name;
        EXPECT_EQ(service_.Count(kRegister), 0) << c.name;
        if (c.due) {
            auto body = nlohmann::json::parse(service_.Stats()["requests"].back()["body"].get<std::string>());
            EXPECT_EQ(body[std::string(service::kDeviceIdParam)], "dev-old") << c.name;
            EXPECT_NE(Stored()["device_id"], "dev-old") << c.name;
        }
    }

    // A stored identifier is reported as it is, even when its refresh is due.
    service_.Reset();
    Store(R"({"device_id":"dev-due","next_refresh_time":1})");
    auto got = Get();
    ASSERT_TRUE(got.value);
    EXPECT_EQ(*got.value, "dev-due");
    EXPECT_EQ(service_.Stats()["total"], 0);

    EXPECT_TRUE(refreshDue(now, now));
    EXPECT_FALSE(refreshDue(now + 1, now));
}

TEST_F(DeviceIdTest, AppIdThatIsNotANumberSendsNothing) {
    const char* bad[] = {"12ab", "", " 12", "+-1", "99999999999999999999"};
    for (const char* appId : bad) {
        Configure("store-secret", kEnvProduction, appId, service_.Base());
        auto got = Get();
        ASSERT_TRUE(got.error) << appId;
        EXPECT_EQ(got.error->ErrorCode(), 1006) << appId;
        EXPECT_NE(got.error->Message().find(appId), std::string::npos) << got.error->Message();
    }
    EXPECT_EQ(service_.Stats()["total"], 0);
    ExpectLockFree();

    struct Good {
        const char* text;
        std::int64_t value;
    };
    const Good good[] = {{"+42", 42}, {"-7", -7}, {"0", 0}, {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}};
    for (const auto& g : good) {
        auto parsed = parseAppId(g.text);
        ASSERT_TRUE(parsed.ok()) << g.text;
        EXPECT_EQ(*parsed, g.value);
    }
}

TEST_F(DeviceIdTest, UnusableAnswersAreRequestFailures) {
    struct Case {
        const char* name;
        nlohmann::json rule;
        std::string_view inMessage;
    };
    const Case cases[] = {
        {"no data", {{"json", nlohmann::json::object()}}, device_id_texts::kMissingData},
        {"data null", {{"json", {{"data", nullptr}}}}, device_id_texts::kMissingData},
        {"refresh time a text", {{"json", {{"data", {{"device_id", "d"}, {"next_refresh_time", "1"}}}}}}, ""},
        {"refresh time a fraction", {{"json", {{"data", {{"device_id", "d"}, {"next_refresh_time", 1.5}}}}}}, ""},
        {"refused", {{"status", 403}, {"json", {{"error", "no"}}}}, ""},
    };
    for (const auto& c : cases) {
        nlohmann::json rule = c.rule;
        rule["path"] = kRegister;
        service_.SetBehaviour({{"secret", "store-secret"}, {"rules", {rule}}});
        auto got = Get();
        ASSERT_TRUE(got.error) << c.name;
        EXPECT_EQ(got.error->ErrorCode(), 1005) << c.name;
        EXPECT_NE(got.error->Message().find(c.inMessage), std::string::npos) << c.name << ": " << got.error->Message();
        EXPECT_FALSE(GetSync(store_, std::string(device_id_texts::kStoreKey)).status.ok()) << c.name;
        ExpectLockFree();
    }

    // A wrong secret is refused by the service's signature check.
    service_.SetBehaviour({{"secret", "the service's own"}});
    auto unsigned_ = Get();
    ASSERT_TRUE(unsigned_.error);
    EXPECT_EQ(unsigned_.error->ErrorCode(), 1005);
    ExpectLockFree();
}

// An empty "data" object is a success with an empty identifier: it is reported and
// stored as received, and since it is empty the next use registers again.
TEST_F(DeviceIdTest, EmptyDataObjectIsStoredAndRegisteredAgain) {
    service_.SetBehaviour({{"secret", "store-secret"},
                           {"rules", {{{"path", kRegister}, {"times", 1}, {"json", {{"data", nlohmann::json::object()}}}}}}});
    auto empty = Get();
    ASSERT_TRUE(empty.value) << (empty.error ? empty.error->Error() : "");
    EXPECT_EQ(*empty.value, "");
    EXPECT_EQ(Stored(), (nlohmann::json{{"device_id", ""}, {"next_refresh_time", 0}}));

    auto again = Get();
    ASSERT_TRUE(again.value);
    EXPECT_EQ(again.value->rfind("dev-", 0), 0u);
    EXPECT_EQ(service_.Count(kRegister), 2);
    EXPECT_EQ(Stored()["device_id"], *again.value);
}

// A stored text that is not JSON counts as nothing stored and writes no line; a
// readable one is logged at debug level as loaded.
TEST_F(DeviceIdTest, StoredTextThatIsNotJsonIsNotLogged) {
    auto config = std::make_shared<SdkConfig>(*CurrentConfig());
    config->Debug = true;
    PublishConfig(config);
    log::InitLogging();
    ASSERT_TRUE(log::Enabled());

    Store("{{{ not json");
    auto unreadable = Refresh();
    ASSERT_TRUE(unreadable.value);
    EXPECT_FALSE(*unreadable.value);
    const std::string readable = R"({"device_id":"dev-logged","next_refresh_time":)" +
                                 std::to_string(UnixSecondsNow() + 3600) + "}";
    Store(readable);
    ASSERT_TRUE(Refresh().value);

    auto path = log::LogFilePath();
    ASSERT_TRUE(path.ok());
    const std::string text = ReadFile(*path);
    EXPECT_EQ(text.find("not json"), std::string::npos) << text;
    const std::string loaded = std::string(device_id_texts::kLoaded);
    const auto first = text.find(loaded);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(loaded, first + 1), std::string::npos) << text;
    EXPECT_EQ(text.compare(first + loaded.size(), readable.size(), readable), 0) << text;
    EXPECT_EQ(service_.Stats()["total"], 0);
}

// The answer line shows the body as received, with its credentials masked.
TEST_F(DeviceIdTest, TheAnswerIsLoggedWithItsSecretsMasked) {
    log::InitLogging();
    ASSERT_TRUE(log::Enabled());
    service_.SetBehaviour(
        {{"secret", "store-secret"},
         {"rules",
          {{{"path", kRegister},
            {"json",
             {{"data", {{"device_id", "dev-masked"}, {"next_refresh_time", UnixSecondsNow() + 3600}}},
              {"access_token", "answer-secret-1"},
              {"link", "https://x/?token=answer-secret-2"}}}}}}});
    auto got = Get();
    ASSERT_TRUE(got.value) << (got.error ? got.error->Error() : "");

    auto path = log::LogFilePath();
    ASSERT_TRUE(path.ok());
    const std::string text = ReadFile(*path);
    const auto answer = text.find(std::string(device_id_texts::kAnswer));
    ASSERT_NE(answer, std::string::npos) << text;
    EXPECT_NE(text.find("dev-masked", answer), std::string::npos) << text;
    EXPECT_EQ(text.find("answer-secret-1"), std::string::npos) << text;
    EXPECT_EQ(text.find("answer-secret-2"), std::string::npos) << text;
}

TEST_F(DeviceIdTest, FailedStoreWriteStillReportsTheNewIdentifier) {
    store_.closeStore();
    auto got = Await<std::string>([&](auto cb) { GetDeviceId(store_, cb); });
    ASSERT_TRUE(got.value) << (got.error ? got.error->Error() : "");
    EXPECT_EQ(got.value->rfind("dev-", 0), 0u);
    EXPECT_EQ(service_.Count(kRegister), 1);

    // Nothing was stored, so the next use registers again.
    store_ = Open();
    auto again = Get();
    ASSERT_TRUE(again.value);
    EXPECT_NE(*again.value, *got.value);
    EXPECT_EQ(service_.Count(kRegister), 2);
}

// Every callback runs after the lock is given back, so an operation started from
// inside it runs at once; one started under a held lock would wait for ever.
TEST_F(DeviceIdTest, ACallbackMayStartAnotherOperation) {
    auto due = [&] { Store(R"({"device_id":"dev-old","next_refresh_time":0})"); };
    auto good = [&] { Configure("store-secret", kEnvProduction, "4711", service_.Base()); };
    struct Step {
        const char* name;
        std::function<void()> prepare;
        bool refresh;  // else GetDeviceId
        bool succeeds;
    };
    const Step steps[] = {
        {"app id not a number", [&] { Configure("store-secret", kEnvProduction, "x", service_.Base()); }, false, false},
        {"registered and stored", good, false, true},
        {"stored identifier", [] {}, false, true},
        {"refresh not due", [] {}, true, true},
        {"refreshed", due, true, true},
        {"refresh refused",
         [&] {
             due();
             service_.SetBehaviour({{"secret", "store-secret"},
                                    {"rules", {{{"path", kRefresh}, {"status", 403}, {"json", {{"error", "no"}}}}}}});
         },
         true, false},
    };
    for (const auto& step : steps) {
        step.prepare();
        auto nested = std::make_shared<std::promise<void>>();
        auto nestedDone = nested->get_future();
        auto outer = std::make_shared<std::promise<bool>>();
        auto outerSucceeded = outer->get_future();
        KvStoreHandle store = store_;
        auto startNested = [nested, store] {
            RefreshDeviceId(store, Callbacks<bool>{[nested](bool) { nested->set_value(); },
                                                   [nested](SdkError) { nested->set_value(); }});
        };
        auto onError = [outer, startNested](SdkError) {
            outer->set_value(false);
            startNested();
        };
        if (step.refresh)
            RefreshDeviceId(store_, Callbacks<bool>{[outer, startNested](bool) {
                                                        outer->set_value(true);
                                                        startNested();
                                                    },
                                                    onError});
        else
            GetDeviceId(store_, Callbacks<std::string>{[outer, startNested](std::string) {
                                                           outer->set_value(true);
                                                           startNested();
                                                       },
                                                       onError});
        ASSERT_EQ(outerSucceeded.wait_for(kStoreWait), std::future_status::ready) << step.name;
        EXPECT_EQ(outerSucceeded.get(), step.succeeds) << step.name;
        ASSERT_EQ(nestedDone.wait_for(kStoreWait), std::future_status::ready)
            << step.name << ": the callback ran under the device-identity lock";
    }
}

TEST_F(DeviceIdTest, TwoAtOnceOnAnEmptyStoreRegisterOnce) {
    service_.SetBehaviour(
        {{"secret", "store-secret"}, {"rules", {{{"path", kRegister}, {"delay_ms", 300}}}}});
    auto a = std::async(std::launch::async, [&] { return Get(); });
    auto b = std::async(std::launch::async, [&] { return Get(); });
    auto first = a.get();
    auto second = b.get();
    ASSERT_TRUE(first.value);
    ASSERT_TRUE(second.value);
    EXPECT_EQ(*first.value, *second.value);
    EXPECT_EQ(service_.Count(kRegister), 1);
}

}  // namespace
}  // namespace tavorn::testing
