// Another process holds the file: this one is locked out until it lets go.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include "sdk/store/kvfile/kv_file.h"
#include "tests/support/child_process.h"
#include "tests/support/file_holder.h"
#include "tests/support/temp_dir.h"

namespace tavorn::kv {
namespace {

TEST(KvFileProcessTest, OpenWaitsForTheOtherProcessToClose) {
    tavorn::testing::TempDir dir("-\xE6\x97\xA5");
    const std::string path = dir.Join("kv.db");
    tavorn::testing::FileHolder holder(path, "from the child");
    ASSERT_TRUE(holder.Holding()) << "the holder never got the file: exit " << holder.Wait().exit_code << " "
                                  << holder.Wait().err;

    auto locked = Open(path);
    ASSERT_FALSE(locked.ok());
    EXPECT_TRUE(IsLocked(locked.failure())) << locked.failure().Text();

    // Retry the way the store's caller does, bounded in count.
    holder.LetGo();
    Result<std::unique_ptr<Store>> opened = Failure("not tried");
    for (int attempt = 0; attempt < 1200; ++attempt) {
        opened = Open(path);
        if (opened.ok() || !IsLocked(opened.failure())) break;
        Sleep(50);
    }
    EXPECT_EQ(holder.Wait().exit_code, 0u) << holder.Wait().err;
    ASSERT_TRUE(opened.ok()) << opened.failure().Text();

    auto tx = (*opened)->BeginRead();
    ASSERT_TRUE(tx.ok());
    Bucket* bucket = (*tx)->GetBucket("holder");
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->Get("value")->value(), "from the child");
}

// The id of a process that has ended, held by the handle the caller gets so that the
// id cannot be given to a new process meanwhile.
DWORD EndedProcess(HANDLE* held) {
    const std::wstring exe = tavorn::testing::W(tavorn::testing::BinDir() + "\\kvfile_holder.exe");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + exe + L"\"";  // no arguments: it ends at once
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0;
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, 60000);
    *held = pi.hProcess;
    return pi.dwProcessId;
}

DWORD OtherRunningProcess() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snap, &entry); more && !found; more = Process32NextW(snap, &entry))
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId()) found = entry.th32ProcessID;
    CloseHandle(snap);
    return found;
}

// A writer killed while creating the file leaves "<name>.new-<pid>-<n>" behind: the
// next open removes those of ended processes and leaves everything else alone.
TEST(KvFileProcessTest, OpenRemovesTemporaryFilesOfEndedWriters) {
    tavorn::testing::TempDir dir;
    const std::string path = dir.Join("kv.db");
    HANDLE ended = nullptr;
    const DWORD dead = EndedProcess(&ended);
    ASSERT_NE(dead, 0u);
    const DWORD running = OtherRunningProcess();
    ASSERT_NE(running, 0u);
    const std::string self = std::to_string(GetCurrentProcessId());
    struct Case {
        std::string name;
        bool stays;
    } cases[] = {
        {"kv.db.new-" + std::to_string(dead) + "-0", false},
        {"kv.db.new-" + std::to_string(dead) + "-17", false},
        {"kv.db.new-" + std::to_string(running) + "-0", true},  // may be in use
        {"kv.db.new-" + self + "-3", true},                     // this process's own
        {"kv.db.new-x-0", true},
        {"kv.db.new-" + std::to_string(dead), true},
        {"other.db.new-" + std::to_string(dead) + "-0", true},
        {"kv.db.bak", true},
    };
    for (const auto& c : cases) tavorn::testing::WriteFile(dir.Join(c.name), "half a file");

    for (int round = 0; round < 2; ++round) {  // a new file, then an existing one
        auto opened = Open(path);
        ASSERT_TRUE(opened.ok()) << opened.failure().Text();
        ASSERT_TRUE((*opened)->Close().ok());
        for (const auto& c : cases) EXPECT_EQ(tavorn::testing::FileExists(dir.Join(c.name)), c.stays) << c.name;
        for (const auto& c : cases)
            if (!c.stays) tavorn::testing::WriteFile(dir.Join(c.name), "half a file");
    }
    CloseHandle(ended);
}

}  // namespace
}  // namespace tavorn::kv
