#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sdk/store/dpapi_protector.h"
#include "sdk/store/kv_store.h"
#include "sdk/store/kvfile/kv_file.h"
#include "sdk/store/store_texts.h"
#include "tests/store/store_fixture.h"

namespace tavorn::testing {
namespace {

using StoreTest = StoreFixture;

TEST_F(StoreTest, SavedTextsReadBackByteForByte) {
    std::string binary;
    for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
    const std::vector<std::string> values = {
        "x", "a value with spaces", "Gr\xc3\xbc\xc3\x9f""e \xe2\x9c\x93", binary, std::string(200000, 'z')};

    auto store = Open();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = "key-" + std::to_string(i);
        ASSERT_TRUE(SaveSync(store, key, values[i]).ok());
        auto read = GetSync(store, key, "default");
        ASSERT_TRUE(read.status.ok()) << FailureText(read.status);
        EXPECT_EQ(read.text, values[i]) << key;
    }
    ASSERT_TRUE(store.closeStore().ok());

    // And again from the file, through a new handle.
    auto again = Open();
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(GetSync(again, "key-" + std::to_string(i)).text, values[i]);
    EXPECT_TRUE(again.closeStore().ok());
}

TEST_F(StoreTest, SaveReplacesAndEmptyValueKeepsTheEarlierOne) {
    auto store = Open();
    ASSERT_TRUE(SaveSync(store, "record", "first").ok());
    ASSERT_TRUE(SaveSync(store, "record", "second").ok());
    EXPECT_EQ(GetSync(store, "record").text, "second");

    Status empty = SaveSync(store, "record", "");
    EXPECT_EQ(FailureText(empty), store_texts::kEmptyValueError);
    EXPECT_EQ(GetSync(store, "record").text, "second");
    EXPECT_TRUE(store.closeStore().ok());
}

TEST_F(StoreTest, KeysAreStoredOnlyAsHashesAndValuesOnlyProtected) {
    auto store = Open();
    ASSERT_TRUE(SaveSync(store, "plain-key-name", "plain-value-text").ok());
    ASSERT_TRUE(store.closeStore().ok());
    const std::string file = ReadFile(KvFolder() + "\\kv.db");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find("plain-key-name"), std::string::npos);
    EXPECT_EQ(file.find("plain-value-text"), std::string::npos);
    auto hash = hashStoreKey("plain-key-name");
    ASSERT_TRUE(hash.ok());
    EXPECT_EQ(hash->size(), 64u);
    EXPECT_NE(file.find(*hash), std::string::npos);
}

TEST_F(StoreTest, FailuresOfReadAndRemove) {
    auto store = Open();
    const std::string missingBucket =
        std::string(store_texts::kMissingBucketError) + ": " + std::string(store_texts::kBucket);

    // A new file has no bucket: reads and removes say so, and a remove creates none.
    auto read = GetSync(store, "absent", "fallback");
    EXPECT_EQ(read.text, "fallback");
    EXPECT_EQ(FailureText(read.status), missingBucket);
    EXPECT_EQ(FailureText(RemoveSync(store, "absent")), missingBucket);
    EXPECT_EQ(FailureText(GetSync(store, "absent").status), missingBucket);

    ASSERT_TRUE(SaveSync(store, "present", "v").ok());
    struct Case {
        const char* name;
        Status status;
        std::string_view expected;
    };
    const Case cases[] = {
        {"save with empty key", SaveSync(store, "", "v"), store_texts::kEmptyKeyError},
        {"read with empty key", GetSync(store, "").status, store_texts::kEmptyKeyError},
        {"remove with empty key", RemoveSync(store, ""), store_texts::kEmptyKeyError},
        {"read of a key never saved", GetSync(store, "absent").status, store_texts::kEmptyInputError},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureText(c.status), c.expected) << c.name;

    EXPECT_EQ(GetSync(store, "absent", "dflt").text, "dflt");
    EXPECT_TRUE(RemoveSync(store, "absent").ok());
    EXPECT_TRUE(RemoveSync(store, "present").ok());
    EXPECT_EQ(FailureText(GetSync(store, "present").status), store_texts::kEmptyInputError);
    EXPECT_TRUE(store.closeStore().ok());
}

// The key is the hex HMAC-SHA256 keyed with the application secret over the name, so
// files written by any build of the library keep finding their entries.
TEST_F(StoreTest, KeyHashIsTheSecretKeyedHmacOfTheName) {
    struct Case {
        const char* secret;
        const char* name;
        const char* hash;
    };
    const Case cases[] = {
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"", "", nullptr},
        {"", "device_id", "8d002c34e8a4b37b7b93f553707cafebad041f24faf3ca4147c093b7267514a2"},
    };
    for (const auto& c : cases) {
        Configure(c.secret, kEnvProduction);
        auto hash = hashStoreKey(c.name);
        if (!*c.name) {
            ASSERT_FALSE(hash.ok());
            EXPECT_EQ(hash.failure().Text(), store_texts::kEmptyKeyError);
            continue;
        }
        ASSERT_TRUE(hash.ok()) << c.name;
        EXPECT_EQ(*hash, c.hash) << c.name;
    }
    // Without a configuration the key is empty, as with an empty secret.
    PublishConfig(nullptr);
    auto unconfigured = hashStoreKey("device_id");
    ASSERT_TRUE(unconfigured.ok());
    EXPECT_EQ(*unconfigured, cases[2].hash);
}

// Puts `stored` under the hash of `key` straight into the file.
void PutRaw(const std::string& path, const std::string& key, const std::string& stored) {
    auto db = kv::Open(path);
    ASSERT_TRUE(db.ok()) << db.failure().Text();
    auto hash = hashStoreKey(key);
    ASSERT_TRUE(hash.ok());
    Status put = kv::Update(**db, [&](kv::Transaction& tx) -> Status {
        auto bucket = tx.CreateBucketIfNotExists(store_texts::kBucket);
        if (!bucket) return bucket.failure();
        return (*bucket)->Put(*hash, stored);
    });
    ASSERT_TRUE(put.ok()) << put.failure().Text();
    ASSERT_TRUE((*db)->Close().ok());
}

std::string GetRaw(const std::string& path, const std::string& key) {
    auto db = kv::Open(path);
    EXPECT_TRUE(db.ok());
    if (!db.ok()) return {};
    std::string out;
    kv::View(**db, [&](kv::Transaction& tx) -> Status {
        auto value = tx.GetBucket(store_texts::kBucket)->Get(*hashStoreKey(key));
        if (value.ok() && *value) out = **value;
        return Status();
    });
    (*db)->Close();
    return out;
}

TEST_F(StoreTest, StoredBytesThatAreNotAGoodRecordFailTheRead) {
    auto store = Open();
    ASSERT_TRUE(SaveSync(store, "good", "value").ok());
    ASSERT_TRUE(store.closeStore().ok());
    const std::string path = KvFolder() + "\\kv.db";

    DpapiProtector protector("store-secret");
    const std::string sealed = GetRaw(path, "good");
    ASSERT_GT(sealed.size(), 40u);
    std::string flipped = sealed;
    flipped.back() = static_cast<char>(flipped.back() ^ 0x5a);
    const std::string truncated = sealed.substr(0, sealed.size() - 8);
    struct Case {
        const char* key;
        std::string stored;
        std::string_view expected;
        bool prefixOnly;
    };
    const Case cases[] = {
        {"last byte changed", flipped, store_texts::kProtectionError, true},
        {"truncated", truncated, store_texts::kProtectionError, true},
        {"not protected at all", "plain bytes", store_texts::kProtectionError, true},
        {"one byte", *protector.Encrypt("\x01"), store_texts::kInvalidRecordError, false},
        {"other kind", *protector.Encrypt(std::string("data\x02")), store_texts::kWrongKindError, false},
    };
    for (const auto& c : cases) PutRaw(path, c.key, c.stored);

    auto again = Open();
    for (const auto& c : cases) {
        auto read = GetSync(again, c.key, "fallback");
        EXPECT_EQ(read.text, "fallback") << c.key;
        if (c.prefixOnly)
            EXPECT_TRUE(StartsWith(FailureText(read.status), c.expected)) << c.key << ": " << FailureText(read.status);
        else
            EXPECT_EQ(FailureText(read.status), c.expected) << c.key;
    }
    EXPECT_EQ(GetSync(again, "good").text, "value");
    EXPECT_TRUE(again.closeStore().ok());
}

TEST_F(StoreTest, ClosedStoreReportsTheClosedError) {
    auto store = Open();
    ASSERT_TRUE(SaveSync(store, "k", "v").ok());
    ASSERT_TRUE(store.closeStore().ok());

    KvStore neverOpened;
    const KvStore* stores[] = {&store, &neverOpened};
    for (const KvStore* s : stores) {
        EXPECT_EQ(FailureText(SaveSync(*s, "k", "w")), store_texts::kClosedStoreError);
        auto read = GetSync(*s, "k", "fallback");
        EXPECT_EQ(read.text, "fallback");
        EXPECT_EQ(FailureText(read.status), store_texts::kClosedStoreError);
        EXPECT_EQ(FailureText(RemoveSync(*s, "k")), store_texts::kClosedStoreError);
        EXPECT_EQ(FailureText(s->closeStore()), store_texts::kClosedStoreError);
    }

    // The file and its content stay.
    auto again = Open();
    EXPECT_EQ(GetSync(again, "k").text, "v");
    EXPECT_TRUE(again.closeStore().ok());
}

TEST_F(StoreTest, ChangedSecretNoLongerFindsEarlierEntries) {
    auto store = Open();
    ASSERT_TRUE(SaveSync(store, "k", "under the first secret").ok());
    ASSERT_TRUE(store.closeStore().ok());

    Configure("another-secret", kEnvProduction);
    auto other = Open();
    EXPECT_EQ(FailureText(GetSync(other, "k").status), store_texts::kEmptyInputError);
    ASSERT_TRUE(other.closeStore().ok());

    // Still in the file: the first secret finds it again.
    Configure("store-secret", kEnvProduction);
    auto first = Open();
    EXPECT_EQ(GetSync(first, "k").text, "under the first secret");
    EXPECT_TRUE(first.closeStore().ok());
}

TEST_F(StoreTest, EmptySecretStillWorks) {
    Configure("", kEnvProduction);
    auto store = Open();
    ASSERT_TRUE(SaveSync(store, "k", "v").ok());
    EXPECT_EQ(GetSync(store, "k").text, "v");
    EXPECT_TRUE(store.closeStore().ok());
}

TEST_F(StoreTest, EachEnvironmentHasItsOwnFile) {
    struct Case {
        std::int32_t env;
        std::string_view file;
    };
    const Case cases[] = {{kEnvProduction, "kv.db"}, {kEnvTest, "test.kv.db"}, {kEnvDevelopment, "dev.kv.db"}, {7, "kv.db"}};
    for (const auto& c : cases) {
        Configure("store-secret", c.env);
        EXPECT_EQ(storeFileName(), c.file);
    }
    for (const auto& c : {cases[0], cases[1], cases[2]}) {
        Configure("store-secret", c.env);
        auto store = Open();
        ASSERT_TRUE(SaveSync(store, "env", std::string(c.file)).ok());
        ASSERT_TRUE(store.closeStore().ok());
        EXPECT_TRUE(FileExists(KvFolder() + "\\" + std::string(c.file))) << c.file;
    }
    for (const auto& c : {cases[0], cases[1], cases[2]}) {
        Configure("store-secret", c.env);
        auto store = Open();
        EXPECT_EQ(GetSync(store, "env").text, c.file);
        ASSERT_TRUE(store.closeStore().ok());
    }
}

Result<KvStore> AsStore(Result<KvStoreHandle> handle) {
    if (!handle) return handle.failure();
    return KvStore(*handle);
}

// Every way to open the store waits for the lock; none fails at once.
TEST_F(StoreTest, SecondOpenWaitsUntilTheFirstIsClosed) {
    const struct {
        const char* name;
        std::function<Result<KvStore>()> open;
    } opens[] = {
        {"openKvStore", []() -> Result<KvStore> { return AsStore(openKvStore()); }},
        {"newKvStoreHandle", []() -> Result<KvStore> { return AsStore(newKvStoreHandle(storeFileName(), 0)); }},
        {"NewKvStore", [] { return NewKvStore(storeFileName()); }},
    };
    for (const auto& way : opens) {
        auto first = Open();
        std::atomic<bool> closed{false};
        std::atomic<bool> openedAfterClose{false};
        std::thread second([&] {
            auto opened = way.open();
            openedAfterClose = opened.ok() && closed.load();
            if (opened.ok()) {
                auto read = GetSync(*opened, "from-first");
                EXPECT_EQ(read.text, "written before close") << way.name;
                opened->closeStore();
            }
        });
        ASSERT_TRUE(SaveSync(first, "from-first", "written before close").ok());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        closed = true;
        ASSERT_TRUE(first.closeStore().ok());
        second.join();
        EXPECT_TRUE(openedAfterClose) << way.name;
    }
}

TEST_F(StoreTest, OperationsRunSideBySideAndEachReportsOnce) {
    auto store = Open();
    constexpr int kCount = 16;
    std::atomic<int> reports{0};
    std::vector<std::promise<void>> finished(kCount);
    std::vector<std::future<void>> waits;
    for (auto& f : finished) waits.push_back(f.get_future());
    for (int i = 0; i < kCount; ++i)
        store.SaveString("k" + std::to_string(i), "v" + std::to_string(i), [&, i](Status s) {
            EXPECT_TRUE(s.ok()) << FailureText(s);
            ++reports;
            finished[i].set_value();
        });
    for (auto& f : waits) ASSERT_EQ(f.wait_for(kStoreWait), std::future_status::ready);
    EXPECT_EQ(reports.load(), kCount);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(GetSync(store, "k" + std::to_string(i)).text, "v" + std::to_string(i));
    EXPECT_TRUE(store.closeStore().ok());
}

TEST_F(StoreTest, UnavailableDataFolderIsTheFolderError) {
    ScopedEnv noBase("LOCALAPPDATA", dir_.Join("file-not-folder"));
    WriteFile(dir_.Join("file-not-folder"), "x");
    auto opened = openKvStore();
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(StartsWith(opened.failure().Text(), store_texts::kFolderError)) << opened.failure().Text();
}

}  // namespace
}  // namespace tavorn::testing
