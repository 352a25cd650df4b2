// Holds a key/value file for another process: opens it, writes one value, signals
// `ready`, and closes the file once `release` is signalled.
// Usage: kvfile_holder PATH READY_EVENT RELEASE_EVENT VALUE
#include <windows.h>

#include <cstdio>
#include <string>

#include "sdk/common/model/wide_text.h"
#include "sdk/store/kvfile/kv_file.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 64;
    const std::string path = tavorn::Narrow(argv[1]);
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (!ready || !release) return 65;

    auto store = tavorn::kv::Open(path);
    if (!store) {
        std::fprintf(stderr, "open: %s\n", store.failure().Text().c_str());
        return 2;
    }
    const std::string value = tavorn::Narrow(argv[4]);
    tavorn::Status wrote = tavorn::kv::Update(**store, [&](tavorn::kv::Transaction& tx) -> tavorn::Status {
        auto bucket = tx.CreateBucketIfNotExists("holder");
        if (!bucket) return bucket.failure();
        return (*bucket)->Put("value", value);
    });
    if (!wrote) {
        std::fprintf(stderr, "write: %s\n", wrote.failure().Text().c_str());
        return 3;
    }
    SetEvent(ready);
    // Bounded, so a lost parent never leaves the file held.
    if (WaitForSingleObject(release, 60000) != WAIT_OBJECT_0) return 4;
    if (!(*store)->Close()) return 5;
    CloseHandle(ready);
    CloseHandle(release);
    return 0;
}
