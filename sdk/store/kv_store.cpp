#include "sdk/store/kv_store.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "sdk/account/requests/hmac_sha256.h"
#include "sdk/common/config/data_dir.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/model/worker_thread.h"
#include "sdk/store/dpapi_protector.h"
#include "sdk/store/kvfile/kv_file.h"
#include "sdk/store/store_texts.h"

namespace tavorn {

namespace {

constexpr auto kLockRetryInterval = std::chrono::milliseconds(50);

Failure Text(std::string_view text) { return Failure(std::string(text)); }

Failure ClosedStore() { return Text(store_texts::kClosedStoreError); }

Failure MissingBucket() {
    return Failure(std::string(store_texts::kMissingBucketError) + ": " + std::string(store_texts::kBucket));
}

// Carries 3000 itself, so every flow reports it whichever way it converts the failure.
Failure StayedLocked() {
    const std::string text = std::string(store_texts::kOpenError) + ": " + std::string(store_texts::kStayedLockedError);
    return Failure(text, NewSdkError(3000).AppendMessage(text));
}

std::string CurrentSecret() {
    auto config = CurrentConfig();
    return config ? config->AppSecret : std::string();
}

// Holds the encrypter used for values.
struct valueCodec {
    std::unique_ptr<Encrypter> encrypter;
};

}  // namespace

struct KvStore::Shared {
    std::atomic<std::shared_ptr<kv::Store>> database;
    valueCodec codec;

    ~Shared() {
        // A store nobody closed still gives its file lock back.
        if (auto db = database.exchange(nullptr)) db->Close();
    }

    Result<std::shared_ptr<kv::Store>> loadDatabase() const {
        auto db = database.load();
        if (!db) return ClosedStore();
        return db;
    }

    Status putRecord(std::string_view key, const StoredRecord& record) const;
    Result<StoredRecord> getRecord(std::string_view key, ValueKind kind) const;
    Status deleteRecord(std::string_view key) const;
};

Result<std::string> hashStoreKey(std::string_view name) {
    if (name.empty()) return Text(store_texts::kEmptyKeyError);
    std::string hash = HmacSha256Hex(CurrentSecret(), name);
    // Empty only when the system's HMAC failed; used as a key it would put every name
    // under one entry.
    if (hash.empty()) return Text(store_texts::kKeyHashError);
    return hash;
}

Status KvStore::Shared::putRecord(std::string_view key, const StoredRecord& record) const {
    auto db = loadDatabase();
    if (!db) return db.failure();
    return kv::Update(**db, [&](kv::Transaction& tx) -> Status {
        auto bucket = tx.CreateBucketIfNotExists(store_texts::kBucket);
        if (!bucket) return bucket.failure();
        auto hash = hashStoreKey(key);
        if (!hash) return hash.failure();
        if (record.data.empty()) return Text(store_texts::kEmptyValueError);
        std::string plain = record.data;
        plain.push_back(static_cast<char>(record.kind));
        auto sealed = codec.encrypter->Encrypt(plain);
        if (!sealed) return sealed.failure();
        return (*bucket)->Put(*hash, *sealed);
    });
}

Result<StoredRecord> KvStore::Shared::getRecord(std::string_view key, ValueKind kind) const {
    auto db = loadDatabase();
    if (!db) return db.failure();
    StoredRecord record;
    record.kind = kind;
    Status ended = kv::View(**db, [&](kv::Transaction& tx) -> Status {
        kv::Bucket* bucket = tx.GetBucket(store_texts::kBucket);
        if (!bucket) return MissingBucket();
        auto hash = hashStoreKey(key);
        if (!hash) return hash.failure();
        auto stored = bucket->Get(*hash);
        if (!stored) return stored.failure();
        // A missing key reaches Decrypt as empty input and fails there.
        auto plain = codec.encrypter->Decrypt(stored->value_or(std::string()));
        if (!plain) return plain.failure();
        if (plain->size() < 2) return Text(store_texts::kInvalidRecordError);
        if (static_cast<std::uint8_t>(plain->back()) != static_cast<std::uint8_t>(kind))
            return Text(store_texts::kWrongKindError);
        plain->pop_back();
        record.data = std::move(*plain);
        return Status();
    });
    if (!ended) return ended.failure();
    return record;
}

Status KvStore::Shared::deleteRecord(std::string_view key) const {
    auto db = loadDatabase();
    if (!db) return db.failure();
    return kv::Update(**db, [&](kv::Transaction& tx) -> Status {
        kv::Bucket* bucket = tx.GetBucket(store_texts::kBucket);
        if (!bucket) return MissingBucket();
        auto hash = hashStoreKey(key);
        if (!hash) return hash.failure();
        return bucket->Delete(*hash);
    });
}

namespace {

// Runs `work` on a worker of its own. `fail` reports a failure in place of the work's
// own report when no worker can start or the work throws before reporting; the flag
// keeps the report to one.
void RunOnWorker(std::function<void(std::atomic<bool>&)> work, std::function<void(Failure)> fail) {
    auto reported = std::make_shared<std::atomic<bool>>(false);
    auto failOnce = [reported, fail](Failure f) {
        if (reported->exchange(true)) return;
        try {
            fail(std::move(f));
        } catch (...) {
        }
    };
    auto body = [work = std::move(work), reported, failOnce]() {
        try {
            work(*reported);
        } catch (const std::exception& e) {
            failOnce(Failure::Wrap(std::string(store_texts::kWorkerError), Failure(e.what())));
        } catch (...) {
            failOnce(Text(store_texts::kWorkerError));
        }
    };
    if (!StartWorker(std::move(body))) failOnce(Text(store_texts::kWorkerError));
}

// Marks the report as made before calling `done`, so an exception out of `done`
// itself cannot lead to a second call.
template <class F>
void ReportOnce(std::atomic<bool>& reported, F&& call) {
    if (reported.exchange(true)) return;
    try {
        call();
    } catch (...) {
    }
}

}  // namespace

void KvStore::SaveString(std::string key, std::string value, StoreDone done) const {
    auto shared = shared_;
    auto sharedDone = std::make_shared<StoreDone>(std::move(done));
    RunOnWorker(
        [shared, key = std::move(key), value = std::move(value), sharedDone](std::atomic<bool>& reported) {
            Status result = shared ? shared->putRecord(key, StoredRecord{value, ValueKind::Text}) : ClosedStore();
            ReportOnce(reported, [&] { (*sharedDone)(result); });
        },
        [sharedDone](Failure f) { (*sharedDone)(Status(std::move(f))); });
}

void KvStore::GetString(std::string key, std::string defaultValue, StoreTextDone done) const {
    auto shared = shared_;
    auto sharedDone = std::make_shared<StoreTextDone>(std::move(done));
    auto fallback = std::make_shared<const std::string>(std::move(defaultValue));
    RunOnWorker(
        [shared, key = std::move(key), fallback, sharedDone](std::atomic<bool>& reported) {
            Result<StoredRecord> record =
                shared ? shared->getRecord(key, ValueKind::Text) : Result<StoredRecord>(ClosedStore());
            if (record)
                ReportOnce(reported, [&] { (*sharedDone)(std::move(record->data), Status()); });
            else
                ReportOnce(reported, [&] { (*sharedDone)(*fallback, Status(record.failure())); });
        },
        [sharedDone, fallback](Failure f) { (*sharedDone)(*fallback, Status(std::move(f))); });
}

void KvStore::Remove(std::string key, StoreDone done) const {
    auto shared = shared_;
    auto sharedDone = std::make_shared<StoreDone>(std::move(done));
    RunOnWorker(
        [shared, key = std::move(key), sharedDone](std::atomic<bool>& reported) {
            Status result = shared ? shared->deleteRecord(key) : ClosedStore();
            ReportOnce(reported, [&] { (*sharedDone)(result); });
        },
        [sharedDone](Failure f) { (*sharedDone)(Status(std::move(f))); });
}

Status KvStore::closeStore() const {
    if (!shared_) return ClosedStore();
    // Taking the database out and emptying the holder is one step, so two closes
    // cannot both close it.
    auto db = shared_->database.exchange(nullptr);
    if (!db) return ClosedStore();
    return db->Close();
}

std::chrono::milliseconds StoreLockWaitLimit() {
    wchar_t text[16];
    const DWORD n = GetEnvironmentVariableW(store_texts::kLockWaitVariable, text, 16);
    if (n == 0 || n > 9) return kStoreLockWaitLimit;
    std::int64_t ms = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return kStoreLockWaitLimit;
        ms = ms * 10 + (text[i] - L'0');
    }
    // Only ever shorter: the setting cannot make an open wait longer.
    return std::min(std::chrono::milliseconds(ms), kStoreLockWaitLimit);
}

Result<KvStore> NewKvStore(const std::string& fileName) {
    auto folder = DataDir(store_texts::kFolder);
    if (!folder) return Failure::Wrap(std::string(store_texts::kFolderError), folder.failure());
    const std::string path = *folder + "\\" + fileName;

    // While another handle holds the file's lock, in this process or another, try
    // again every 50 ms, up to the wait limit.
    auto opened = kv::Open(path);
    const auto deadline = std::chrono::steady_clock::now() + StoreLockWaitLimit();
    while (!opened && kv::IsLocked(opened.failure())) {
        if (std::chrono::steady_clock::now() >= deadline) return StayedLocked();
        std::this_thread::sleep_for(kLockRetryInterval);
        opened = kv::Open(path);
    }
    if (!opened) return Failure::Wrap(std::string(store_texts::kOpenError), opened.failure());

    auto shared = std::make_shared<KvStore::Shared>();
    shared->codec.encrypter = std::make_unique<DpapiProtector>(CurrentSecret());
    shared->database.store(std::shared_ptr<kv::Store>(std::move(*opened)));
    return KvStore(std::move(shared));
}

std::string storeFileName() {
    auto config = CurrentConfig();
    if (IsProductionEnvironment(config.get())) return std::string(store_texts::kFileProduction);
    if (config->EnvType == kEnvTest) return std::string(store_texts::kFileTest);
    return std::string(store_texts::kFileDevelopment);
}

Result<KvStoreHandle> newKvStoreHandle(const std::string& fileName, int storeType) {
    auto store = NewKvStore(fileName);
    if (!store) return store.failure();
    return KvStoreHandle(std::move(*store), storeType);
}

Result<KvStoreHandle> openKvStore() { return newKvStoreHandle(storeFileName(), 0); }

}  // namespace tavorn
