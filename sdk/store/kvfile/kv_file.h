#pragma once
// An embedded transactional key/value store in one file: named buckets of byte
// strings, read-write and read-only transactions, one writer at a time, and an
// exclusive lock on the file from Open to Close.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/common/errors/failure.h"

namespace tavorn::kv {



class Bucket {
public:
    virtual ~Bucket() = default;
    // The value under the key, or nullopt when the key is absent.
    virtual Result<std::optional<std::string>> Get(std::string_view key) const = 0;
    // Fails in a read-only transaction.
    virtual Status Put(std::string_view key, std::string_view value) = 0;
    virtual Status Delete(std::string_view key) = 0;
};

class Transaction {
public:
    virtual ~Transaction() = default;
    virtual bool Writable() const = 0;
    // The bucket, or null when it does not exist.
    virtual Bucket* GetBucket(std::string_view name) = 0;
    // Fails in a read-only transaction.
    virtual Result<Bucket*> CreateBucketIfNotExists(std::string_view name) = 0;
    // Makes the writes durable and visible; a read-only transaction just ends.
    virtual Status Commit() = 0;
    // Drops the writes. Destroying an open transaction rolls it back.
    virtual void Rollback() = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // A read-write transaction; waits while another one of this store is open.
    virtual Result<std::unique_ptr<Transaction>> BeginWrite() = 0;
    // A read-only transaction on the last committed state.
    virtual Result<std::unique_ptr<Transaction>> BeginRead() = 0;
    // Waits for an open read-write transaction to end, then releases the file and
    // its lock. Later calls fail; read-only transactions keep their snapshot.
    virtual Status Close() = 0;
};

// Opens (creating when missing) the store file at `path` (UTF-8) and takes its
// exclusive lock without waiting: when another handle, in this process or another,
// holds the lock, the result is a failure whose `Is(std::errc::resource_unavailable_try_again)`
// is true, so callers can retry.
Result<std::unique_ptr<Store>> Open(const std::string& path);

// True when `failure` means the file is locked by another handle.
bool IsLocked(const Failure& failure);

// Runs `body` in a read-write transaction, committing when it returns ok.
Status Update(Store& store, const std::function<Status(Transaction&)>& body);
// Runs `body` in a read-only transaction.
Status View(Store& store, const std::function<Status(Transaction&)>& body);

}  // namespace tavorn::kv
