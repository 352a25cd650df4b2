// The store keeps the last committed state in memory (the file is locked to this
// handle, so nothing else changes it) and writes the whole state into a free slot
// on every commit; see kv_layout.h for the file's form.
#include "sdk/store/kvfile/kv_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/win_handle.h"
#include "sdk/store/kvfile/kv_file_io.h"
#include "sdk/store/kvfile/kv_layout.h"
#include "sdk/store/kvfile/kv_texts.h"

namespace tavorn::kv {
namespace {

using layout::BucketMap;
using layout::State;

Failure Damaged(const std::string& path) {
    return Failure(std::error_code(ERROR_FILE_CORRUPT, std::system_category()),
                   std::string(texts::kDamaged) + ": " + path);
}

// No single name, key or value may outgrow the largest slot.
bool TooLarge(std::size_t a, std::size_t b = 0) {
    const std::uint64_t limit = layout::SlotCapacity(layout::kMaxGeneration);
    return a > limit || b > limit || a + b > limit;
}

// Header page and a first slot holding the empty state.
std::string FreshImage() {
    std::string image = layout::EncodeFileHeader();
    image.resize(layout::SlotOffset(0, 0), '\0');
    image += layout::EncodeSlot(0, 0, 1, layout::EncodeState({}));
    return image;
}

struct Loaded {
    State state;
    int generation = 0;
    int slot = 0;
    std::uint64_t sequence = 0;
};

Status WriteFresh(io::File& file) {
    Status s = file.WriteAt(0, FreshImage());
    if (s) s = file.Flush();
    return s;
}

// A new file is built under another name and then moved into place, so the path
// never shows a half-written file.
Status CreateFresh(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + texts::kNewFileSuffix + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(counter.fetch_add(1));
    auto file = io::File::CreateExclusive(temp);
    if (!file) return file.failure();
    Status s = WriteFresh(*file);
    Status closed = file->Close();
    if (s) s = closed;
    if (s && !MoveFileExW(Widen(temp).c_str(), Widen(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        // Another handle made the file first; use that one.
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            s = Failure::FromWin32(error, std::string(texts::kCreate) + " " + path);
    }
    DeleteFileW(Widen(temp).c_str());
    return s;
}

bool ProcessRunning(DWORD pid) {
    KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    // Only a process that no longer exists is refused as an invalid parameter.
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// A writer killed while creating the file leaves its temporary file behind. Those of
// processes that have ended are removed; one of a running process may be in use.
void RemoveStaleNewFiles(const std::string& path) {
    const std::wstring wide = Widen(path);
    const std::wstring folder = wide.substr(0, wide.find_last_of(L"\\/") + 1);
    const std::wstring prefix = Widen(texts::kNewFileSuffix);
    WIN32_FIND_DATAW found;
    FindHandle find(FindFirstFileW((wide + prefix + L"*").c_str(), &found));
    if (!find) return;
    const std::size_t pidAt = wide.size() - folder.size() + prefix.size();
    do {
        const std::wstring name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY || name.size() <= pidAt) continue;
        // <name>.new-<pid>-<count>
        DWORD pid = 0;
        std::size_t i = pidAt;
        for (; i < name.size() && name[i] >= L'0' && name[i] <= L'9' && pid < 0x10000000; ++i)
            pid = pid * 10 + static_cast<DWORD>(name[i] - L'0');
        if (i == pidAt || i >= name.size() || name[i] != L'-') continue;
        if (pid == GetCurrentProcessId() || ProcessRunning(pid)) continue;
        DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(find.get(), &found));
}

// Temporary files come only from a creation that was killed, so they are looked for
// when this process creates the file and at its first open of a file that was there;
// later opens skip the folder listing.
bool FirstOpenOfExisting(const std::string& path) {
    static std::mutex& mu = *new std::mutex();
    static std::set<std::string>& seen = *new std::set<std::string>();
    std::lock_guard<std::mutex> lock(mu);
    return seen.insert(path).second;
}

constexpr std::uint64_t kReadWholeUpTo = std::uint64_t{1} << 20;

Result<Loaded> Load(io::File& file, const std::string& path) {
    auto size = file.Size();
    if (!size) return size.failure();
    if (*size == 0) {
        // An empty file made by someone else: it holds nothing, so start it afresh.
        Status s = WriteFresh(file);
        if (!s) return s.failure();
        return Loaded{State{}, 0, 0, 1};
    }
    if (*size < layout::kFileHeaderSize) return Damaged(path);
    // A file of the size this library keeps is read in one call; a larger one piece by
    // piece. Every read below lies inside the file.
    std::string whole;
    if (*size <= kReadWholeUpTo) {
        auto all = file.ReadAt(0, static_cast<std::size_t>(*size));
        if (!all) return all.failure();
        whole = std::move(*all);
    }
    auto read = [&](std::uint64_t at, std::size_t n) -> Result<std::string> {
        if (whole.empty()) return file.ReadAt(at, n);
        return whole.substr(static_cast<std::size_t>(at), n);
    };
    auto header = read(0, layout::kFileHeaderSize);
    if (!header) return header.failure();
    if (!layout::FileHeaderValid(*header)) return Damaged(path);

    std::optional<Loaded> best;
    std::string best_payload;
    bool tied = false;
    for (int g = 0; g <= layout::kMaxGeneration && layout::SlotOffset(g, 0) < *size; ++g) {
        for (int k = 0; k < 2; ++k) {
            const std::uint64_t at = layout::SlotOffset(g, k);
            if (at + layout::kSlotHeaderSize > *size) continue;
            auto head_bytes = read(at, layout::kSlotHeaderSize);
            if (!head_bytes) return head_bytes.failure();
            auto head = layout::DecodeSlotHeader(*head_bytes, g, k);
            if (!head || at + layout::kSlotHeaderSize + head->payload_size > *size) continue;
            if (best && head->sequence < best->sequence) continue;
            auto payload = read(at + layout::kSlotHeaderSize, head->payload_size);
            if (!payload) return payload.failure();
            if (layout::Crc32c(*payload) != head->payload_crc) continue;
            auto state = layout::DecodeState(*payload);
            if (!state) continue;
            if (best && head->sequence == best->sequence) {
                // Two good slots with one number but other contents: no way to tell which is right.
                tied = tied || *payload != best_payload;
                continue;
            }
            best = Loaded{std::move(*state), g, k, head->sequence};
            best_payload = std::move(*payload);
            tied = false;
        }
    }
    if (!best || tied) return Damaged(path);
    return std::move(*best);
}

struct Core {
    Core(io::File f, Loaded loaded)
        : file(std::move(f)),
          committed(std::make_shared<const State>(std::move(loaded.state))),
          generation(loaded.generation),
          slot(loaded.slot),
          sequence(loaded.sequence) {}

    std::mutex mu;
    std::condition_variable cv;
    io::File file;
    bool closed = false;
    bool writer = false;
    // After a failed write the file may hold more than this handle knows of.
    bool write_failed = false;
    std::shared_ptr<const State> committed;
    int generation;
    int slot;
    std::uint64_t sequence;

    // `removes`: the state drops a key the committed one has, so once the new state is
    // on disk every older state is overwritten too (ReplaceOlderStates).
    Status Commit(State state, bool removes) {
        const std::string payload = layout::EncodeState(state);
        const auto g = layout::GenerationFor(payload.size());
        if (!g) return Failure(std::make_error_code(std::errc::file_too_large), texts::kTooLarge);
        std::lock_guard<std::mutex> lock(mu);
        if (closed) return Failure(texts::kClosed);
        if (write_failed) return Failure(texts::kEarlierWriteFailed);
        // Never the current slot: it stays whole until the new one is on disk.
        const int k = (*g == generation) ? 1 - slot : 0;
        const std::string bytes = layout::EncodeSlot(*g, k, sequence + 1, payload);
        Status s = file.WriteAt(layout::SlotOffset(*g, k), bytes);
        if (s) s = file.Flush();
        if (s && removes) s = ReplaceOlderStates(*g, k, bytes.size(), payload);
        if (!s) {
            write_failed = true;
            return s;
        }
        committed = std::make_shared<const State>(std::move(state));
        generation = *g;
        // The copy is the newest slot now.
        slot = removes ? 1 - k : k;
        sequence += removes ? 2 : 1;
        return {};
    }

    // With the new state durable in slot k of generation g: a second copy of it, under
    // the next sequence number, replaces the older state in the generation's other
    // slot (so a damaged byte still has a copy to fall back on), and every other byte
    // of the slot areas is zeroed. Neither write touches slot k's bytes, so each reopen
    // still finds the new state. The file is as large as the largest state it ever held
    // needs, a few pages for this library's records.
    Status ReplaceOlderStates(int g, int k, std::size_t used, std::string_view payload) {
        std::string copy = layout::EncodeSlot(g, 1 - k, sequence + 2, payload);
        copy.resize(static_cast<std::size_t>(layout::SlotCapacity(g)), '\0');  // the older state's tail too
        if (Status s = file.WriteAt(layout::SlotOffset(g, 1 - k), copy); !s) return s;
        auto size = file.Size();
        if (!size) return size.failure();
        static const std::string& zeros = *new std::string(std::size_t{64} << 10, '\0');
        for (int gen = 0; gen <= layout::kMaxGeneration && layout::SlotOffset(gen, 0) < *size; ++gen) {
            for (int other = 0; other < 2; ++other) {
                if (gen == g && other != k) continue;  // the copy, written whole
                std::uint64_t at = layout::SlotOffset(gen, other);
                const std::uint64_t end = std::min(at + layout::SlotCapacity(gen), *size);
                if (gen == g) at += used;  // slot k's own bytes stay
                while (at < end) {
                    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, zeros.size()));
                    if (Status s = file.WriteAt(at, std::string_view(zeros).substr(0, n)); !s) return s;
                    at += n;
                }
            }
        }
        return file.Flush();
    }

    void ReleaseWriter() {
        {
            std::lock_guard<std::mutex> lock(mu);
            writer = false;
        }
        cv.notify_all();
    }
};

class TxnImpl;

class BucketView final : public Bucket {
public:
    BucketView(TxnImpl* txn, const BucketMap* read, BucketMap* write) : txn_(txn), read_(read), write_(write) {}
    Result<std::optional<std::string>> Get(std::string_view key) const override;
    Status Put(std::string_view key, std::string_view value) override;
    Status Delete(std::string_view key) override;

private:
    TxnImpl* txn_;
    const BucketMap* read_;
    BucketMap* write_;
};

class TxnImpl final : public Transaction {
public:
    // A read-only transaction on a snapshot.
    TxnImpl(std::shared_ptr<Core> core, std::shared_ptr<const State> snapshot)
        : core_(std::move(core)), writable_(false), snapshot_(std::move(snapshot)) {}
    // A read-write transaction; the caller has taken the writer's turn.
    TxnImpl(std::shared_ptr<Core> core, State working)
        : core_(std::move(core)), writable_(true), working_(std::move(working)) {}
    ~TxnImpl() override { Rollback(); }

    bool Writable() const override { return writable_; }
    bool Ended() const { return ended_; }
    void MarkDirty() { dirty_ = true; }
    void MarkRemoved() { dirty_ = removed_ = true; }

    Bucket* GetBucket(std::string_view name) override {
        if (ended_) return nullptr;
        if (writable_) {
            auto it = working_.find(name);
            return it == working_.end() ? nullptr : View(it->first, &it->second, &it->second);
        }
        auto it = snapshot_->find(name);
        return it == snapshot_->end() ? nullptr : View(it->first, &it->second, nullptr);
    }

    Result<Bucket*> CreateBucketIfNotExists(std::string_view name) override {
        if (!writable_) return Failure(texts::kReadOnly);
        if (ended_) return Failure(texts::kEnded);
        if (TooLarge(name.size())) return Failure(std::make_error_code(std::errc::file_too_large), texts::kTooLarge);
        auto [it, fresh] = working_.try_emplace(std::string(name));
        if (fresh) dirty_ = true;
        return static_cast<Bucket*>(View(it->first, &it->second, &it->second));
    }

    Status Commit() override {
        if (ended_) return Failure(texts::kEnded);
        ended_ = true;
        if (!writable_) return {};
        Status s = dirty_ ? core_->Commit(std::move(working_), removed_) : Status{};
        core_->ReleaseWriter();
        return s;
    }

    void Rollback() override {
        if (ended_) return;
        ended_ = true;
        if (writable_) core_->ReleaseWriter();
    }

private:
    Bucket* View(const std::string& name, const BucketMap* read, BucketMap* write) {
        auto& view = views_[name];
        if (!view) view = std::make_unique<BucketView>(this, read, write);
        return view.get();
    }

    std::shared_ptr<Core> core_;
    bool writable_;
    bool ended_ = false;
    bool dirty_ = false;
    bool removed_ = false;
    std::shared_ptr<const State> snapshot_;
    State working_;
    std::map<std::string, std::unique_ptr<BucketView>, std::less<>> views_;
};

Result<std::optional<std::string>> BucketView::Get(std::string_view key) const {
    if (txn_->Ended()) return Failure(texts::kEnded);
    auto it = read_->find(key);
    if (it == read_->end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
}

Status BucketView::Put(std::string_view key, std::string_view value) {
    if (!write_) return Failure(texts::kReadOnly);
    if (txn_->Ended()) return Failure(texts::kEnded);
    if (TooLarge(key.size(), value.size()))
        return Failure(std::make_error_code(std::errc::file_too_large), texts::kTooLarge);
    auto it = write_->find(key);
    if (it == write_->end())
        write_->emplace(std::string(key), std::string(value));
    else if (it->second != value)
        it->second.assign(value);
    else
        return {};
    txn_->MarkDirty();
    return {};
}

Status BucketView::Delete(std::string_view key) {
    if (!write_) return Failure(texts::kReadOnly);
    if (txn_->Ended()) return Failure(texts::kEnded);
    auto it = write_->find(key);
    if (it == write_->end()) return {};
    write_->erase(it);
    txn_->MarkRemoved();
    return {};
}

class StoreImpl final : public Store {
public:
    explicit StoreImpl(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    // Dropped without Close: the file is released at once, and a transaction still
    // open fails at its commit.
    ~StoreImpl() override {
        std::lock_guard<std::mutex> lock(core_->mu);
        if (core_->closed) return;
        core_->closed = true;
        (void)core_->file.Close();
        core_->cv.notify_all();
    }

    Result<std::unique_ptr<Transaction>> BeginWrite() override {
        std::unique_lock<std::mutex> lock(core_->mu);
        core_->cv.wait(lock, [&] { return core_->closed || !core_->writer; });
        if (core_->closed) return Failure(texts::kClosed);
        if (core_->write_failed) return Failure(texts::kEarlierWriteFailed);
        core_->writer = true;
        State working = *core_->committed;
        lock.unlock();
        return std::unique_ptr<Transaction>(new TxnImpl(core_, std::move(working)));
    }

    Result<std::unique_ptr<Transaction>> BeginRead() override {
        std::lock_guard<std::mutex> lock(core_->mu);
        if (core_->closed) return Failure(texts::kClosed);
        return std::unique_ptr<Transaction>(new TxnImpl(core_, core_->committed));
    }

    Status Close() override {
        std::unique_lock<std::mutex> lock(core_->mu);
        if (core_->closed) return Failure(texts::kClosed);
        // Waits for a writer to finish; readers keep their snapshots.
        core_->cv.wait(lock, [&] { return core_->closed || !core_->writer; });
        if (core_->closed) return Failure(texts::kClosed);
        core_->closed = true;
        Status s = core_->file.Close();
        lock.unlock();
        core_->cv.notify_all();
        return s;
    }

private:
    std::shared_ptr<Core> core_;
};

}  // namespace

Result<std::unique_ptr<Store>> Open(const std::string& path) {
    // Bounded: the file may vanish between creating and opening it only so often.
    bool created = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto file = io::File::OpenExclusive(path);
        if (!file) {
            if (file.failure().Code() != std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()))
                return file.failure();
            Status made = CreateFresh(path);
            if (!made) return made.failure();
            created = true;
            continue;
        }
        auto loaded = Load(*file, path);
        if (!loaded) return loaded.failure();
        if (created || FirstOpenOfExisting(path)) RemoveStaleNewFiles(path);
        return std::unique_ptr<Store>(new StoreImpl(std::make_shared<Core>(std::move(*file), std::move(*loaded))));
    }
    return Failure::FromWin32(ERROR_FILE_NOT_FOUND, std::string(texts::kOpen) + " " + path);
}

bool IsLocked(const Failure& failure) { return failure.Is(std::errc::resource_unavailable_try_again); }

Status Update(Store& store, const std::function<Status(Transaction&)>& body) {
    auto tx = store.BeginWrite();
    if (!tx) return tx.failure();
    Status s = body(**tx);
    if (!s) {
        (*tx)->Rollback();
        return s;
    }
    return (*tx)->Commit();
}

Status View(Store& store, const std::function<Status(Transaction&)>& body) {
    auto tx = store.BeginRead();
    if (!tx) return tx.failure();
    Status s = body(**tx);
    (*tx)->Rollback();
    return s;
}

}  // namespace tavorn::kv
