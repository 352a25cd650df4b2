#pragma once
// What the window tests share: the process's thread count, and plain windows
// whose own procedure records what reaches it.
#include <windows.h>

#include <string>
#include <vector>

namespace tavorn::testing {

// Threads of this process right now, but for the system thread pool's workers
// (started in ntdll), which the system keeps for a while after any pooled work.
int ThreadCount();
// For a failure message: each thread but the caller's, with the module its
// start address lies in.
std::string ThreadOrigins();

// A top-level window of the calling thread with style 0, as the engine makes
// its own; its procedure records messages, leaves SC_CLOSE to the default
// procedure (which sends WM_CLOSE) and closes on WM_CLOSE.
class RecordingWindow {
public:
    explicit RecordingWindow(DWORD style = 0);
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // "syscommand:<wParam hex>", "close", "destroy"; and whatever tests add.
    std::vector<std::string>& seen();

private:
    HWND hwnd_ = nullptr;
};

// Appends to the record of `window` (a RecordingWindow's).
void Record(HWND window, const std::string& what);

}  // namespace tavorn::testing
