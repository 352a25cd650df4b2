#pragma once
// The protected store: text values under text keys in one key/value file per user,
// data folder, application and environment. Keys are kept only as keyed hashes of
// their names and values only as data-protection blobs. Every operation runs on a
// worker thread of its own and reports through its `done`, exactly once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/account/transport/http_timings.h"
#include "sdk/common/errors/failure.h"

namespace tavorn {

enum class ValueKind : std::uint8_t { Text = 1 };

// What is protected: the data followed by one kind byte.
struct StoredRecord {
    std::string data;
    ValueKind kind = ValueKind::Text;
};

using StoreDone = std::function<void(Status)>;
using StoreTextDone = std::function<void(std::string, Status)>;

class KvStore {
public:
    // A store that was never opened behaves as a closed one.
    KvStore() = default;

    // done(the write's result).
    void SaveString(std::string key, std::string value, StoreDone done) const;
    // done(stored text, ok) or done(defaultValue, the failure); never both a value and a failure.
    void GetString(std::string key, std::string defaultValue, StoreTextDone done) const;
    // done(the delete's result); a key that is not there is success.
    void Remove(std::string key, StoreDone done) const;
    // Closes the file and its lock for good; a second close reports the closed-store error.
    Status closeStore() const;

    // The open state; only the store's own code makes one.
    struct Shared;
    explicit KvStore(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

private:
    std::shared_ptr<Shared> shared_;
};

struct KvStoreHandle : KvStore {
    KvStoreHandle() = default;
    KvStoreHandle(KvStore store, int storeType) : KvStore(std::move(store)), StoreType(storeType) {}
    int StoreType = 0;
};

// The file name for the configured environment.
std::string storeFileName();

// The longest legitimate hold of the store is a restore's: it keeps the store across
// the device refresh and the token check, each a request bounded by its deadline. An
// open waits for another holder that long and a minute more (the machine facts and the
// store work around the requests), then fails with 3000.
inline constexpr std::chrono::milliseconds kStoreLockWaitLimit =
    2 * HttpTimings{}.asyncDeadline + std::chrono::minutes(1);
// kStoreLockWaitLimit, or the shorter limit the lock-wait variable names.
std::chrono::milliseconds StoreLockWaitLimit();

// Opens the store file of the current environment. Every open goes through
// NewKvStore, which waits (50 ms between tries, at most StoreLockWaitLimit) while
// another handle holds the file's lock.
Result<KvStoreHandle> openKvStore();
Result<KvStoreHandle> newKvStoreHandle(const std::string& fileName, int storeType);
// Opens `fileName` in the data folder's store folder.
Result<KvStore> NewKvStore(const std::string& fileName);

// The hexadecimal keyed hash under which a key name is stored.
Result<std::string> hashStoreKey(std::string_view name);

}  // namespace tavorn
