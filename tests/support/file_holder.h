#pragma once
// Another process that holds a key/value file: kvfile_holder opens it, writes one
// value, and keeps the file until it is let go (or for at most a minute, so a lost
// test never leaves it held).
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace tavorn::testing {

class FileHolder {
public:
    explicit FileHolder(const std::string& path, const std::string& value = "from the holder") {
        static std::atomic<int> count{0};
        const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
                                std::to_string(count++);
        const std::string ready_name = "Local\\kvfile-ready-" + tag;
        const std::string release_name = "Local\\kvfile-release-" + tag;
        ready_ = CreateEventW(nullptr, TRUE, FALSE, W(ready_name).c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, W(release_name).c_str());
        if (!ready_ || !release_) return;
        runner_ = std::thread(
            [this, path, value, ready_name, release_name] {
                result_ = RunChild("kvfile_holder.exe", {path, ready_name, release_name, value});
                ended_ = true;
                SetEvent(ready_);  // a holder that ended early wakes the waiting test too
            });
        holding_ = WaitForSingleObject(ready_, 60000) == WAIT_OBJECT_0 && !ended_;
    }
    ~FileHolder() {
        LetGo();
        Wait();
        if (ready_) CloseHandle(ready_);
        if (release_) CloseHandle(release_);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // True once the holder has the file (and has not ended since).
    bool Holding() const { return holding_; }
    // Tells the holder to close the file; it may still be closing when this returns.
    void LetGo() {
        if (release_) SetEvent(release_);
    }
    // Waits for the holder's end and returns how it ended.
    const ChildResult& Wait() {
        if (runner_.joinable()) runner_.join();
        return result_;
    }

private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    std::thread runner_;
    ChildResult result_;
    std::atomic<bool> ended_{false};
    bool holding_ = false;
};

}  // namespace tavorn::testing
