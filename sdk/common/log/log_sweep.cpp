#include "sdk/common/log/log_sweep.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "sdk/common/log/log_date.h"
#include "sdk/common/log/log_texts.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/win_handle.h"
#include "sdk/common/model/worker_thread.h"

namespace tavorn::log {
namespace {

struct Entry {
    std::string name;  // UTF-8, compared byte by byte
    std::wstring wide_name;
    DWORD attributes = 0;
};

// Lists the folder's entries in order, or reports that it cannot be read.
bool ListFolder(const std::wstring& folder, std::vector<Entry>& entries) {
    WIN32_FIND_DATAW data;
    const FindHandle find(
        FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) return false;
    do {
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        entries.push_back({Narrow(name), std::wstring(name), data.dwFileAttributes});
    } while (FindNextFileW(find.get(), &data));
    if (GetLastError() != ERROR_NO_MORE_FILES) return false;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

// False when the walk must end.
bool Sweep(const std::wstring& folder, const std::string& current_name, std::time_t cutoff) {
    std::vector<Entry> entries;
    if (!ListFolder(folder, entries)) return false;
    for (const auto& entry : entries) {
        const std::wstring path = folder + L"\\" + entry.wide_name;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder link may lead out of the log folder: never follow it.
            if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (!Sweep(path, current_name, cutoff)) return false;
            continue;
        }
        const std::string_view name = entry.name;
        if (!name.ends_with(texts::kLogSuffix) || name == current_name) continue;
        const auto date = ParseLogDate(name.substr(0, name.size() - texts::kLogSuffix.size()));
        if (!date) return false;
        if (*date < cutoff && !DeleteFileW(path.c_str())) return false;
    }
    return true;
}

}  // namespace

std::time_t SweepCutoff(std::time_t now) {
    std::tm local{};
    const __time64_t t = now;
    if (_localtime64_s(&local, &t) != 0) return now - static_cast<std::time_t>(kKeepDays) * 86400;
    local.tm_mday -= kKeepDays;
    local.tm_isdst = -1;
    const __time64_t cutoff = _mktime64(&local);
    if (cutoff == -1) return now - static_cast<std::time_t>(kKeepDays) * 86400;
    return static_cast<std::time_t>(cutoff);
}

void SweepLogFolder(const std::string& folder, const std::string& current_name, std::time_t cutoff) {
    std::wstring root = Widen(folder);
    while (root.size() > 1 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    Sweep(root, current_name, cutoff);
}

void StartLogSweep(const std::string& folder, const std::string& current_name) {
    try {
        StartWorker([folder, current_name] { SweepLogFolder(folder, current_name, SweepCutoff(std::time(nullptr))); });
    } catch (...) {
        // Without memory for the job there is simply no sweep this time.
    }
}

}  // namespace tavorn::log
