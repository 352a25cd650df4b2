// Another process holds the file: this one is locked out until it lets go.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "sdk/store/kvfile/kv_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace tavorn::kv {
namespace {

struct Event {
    explicit Event(const std::wstring& name) : handle(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    ~Event() {
        if (handle) CloseHandle(handle);
    }
    HANDLE handle;
};

TEST(KvFileProcessTest, OpenWaitsForTheOtherProcessToClose) {
    tavorn::testing::TempDir dir("-\xE6\x97\xA5");
    const std::string path = dir.Join("kv.db");
    const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    const std::string ready_name = "Local\\kvfile-ready-" + tag;
    const std::string release_name = "Local\\kvfile-release-" + tag;
    Event ready(tavorn::testing::W(ready_name));
    Event release(tavorn::testing::W(release_name));
    ASSERT_TRUE(ready.handle && release.handle);

    tavorn::testing::ChildResult child;
    std::thread runner([&] {
        child = tavorn::testing::RunChild("kvfile_holder.exe", {path, ready_name, release_name, "from the child"});
    });
    const DWORD waited = WaitForSingleObject(ready.handle, 60000);
    if (waited != WAIT_OBJECT_0) {
        SetEvent(release.handle);
        runner.join();
        FAIL() << "the holder never got the file: exit " << child.exit_code << " " << child.err;
    }

    auto locked = Open(path);
    ASSERT_FALSE(locked.ok());
    EXPECT_TRUE(IsLocked(locked.failure())) << locked.failure().Text();

    // Retry the way the store's caller does, bounded in count.
    SetEvent(release.handle);
    Result<std::unique_ptr<Store>> opened = Failure("not tried");
    for (int attempt = 0; attempt < 1200; ++attempt) {
        opened = Open(path);
        if (opened.ok() || !IsLocked(opened.failure())) break;
        Sleep(50);
    }
    runner.join();
    EXPECT_EQ(child.exit_code, 0u) << child.err;
    ASSERT_TRUE(opened.ok()) << opened.failure().Text();

    auto tx = (*opened)->BeginRead();
    ASSERT_TRUE(tx.ok());
    Bucket* bucket = (*tx)->GetBucket("holder");
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->Get("value")->value(), "from the child");
}

}  // namespace
}  // namespace tavorn::kv
