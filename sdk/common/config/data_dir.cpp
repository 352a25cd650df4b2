#include "sdk/common/config/data_dir.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "sdk/common/config/config_texts.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Joins with backslashes and cleans the result ("." and ".." resolved, no doubled or
// trailing separators).
std::wstring JoinClean(std::initializer_list<std::wstring_view> parts) {
    std::wstring joined;
    for (auto part : parts) {
        if (part.empty()) continue;
        if (!joined.empty() && !IsSeparator(joined.back())) joined += L'\\';
        joined.append(part);
    }
    if (joined.empty()) return joined;
    std::wstring clean = std::filesystem::path(joined).lexically_normal().wstring();
    for (auto& c : clean)
        if (c == L'/') c = L'\\';
    const auto root_size = std::filesystem::path(clean).root_path().wstring().size();
    while (clean.size() > root_size && clean.size() > 1 && IsSeparator(clean.back())) clean.pop_back();
    return clean;
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attrs = GetFileAttributesW(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the folder and every missing parent. A folder that exists already (made
// by another thread a moment ago included) is success; the Win32 code of any other
// failure is returned.
DWORD CreateFolders(const std::wstring& path) {
    if (path.empty() || IsDirectory(path)) return ERROR_SUCCESS;
    if (CreateDirectoryW(path.c_str(), nullptr)) return ERROR_SUCCESS;
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return IsDirectory(path) ? ERROR_SUCCESS : error;
    if (error != ERROR_PATH_NOT_FOUND && error != ERROR_FILE_NOT_FOUND) return error;

    const auto cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut == 0) return error;
    std::wstring parent = path.substr(0, cut);
    if (parent == path || parent.empty() || parent.back() == L':') return error;
    if (DWORD parent_error = CreateFolders(parent); parent_error != ERROR_SUCCESS) return parent_error;

    if (CreateDirectoryW(path.c_str(), nullptr)) return ERROR_SUCCESS;
    error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && IsDirectory(path)) return ERROR_SUCCESS;
    return error;
}

std::wstring ParentOf(const std::wstring& path) {
    const auto cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return {};
    if (cut == 0 || (cut == 2 && path[1] == L':')) return path.substr(0, cut + 1);
    return path.substr(0, cut);
}

Result<std::wstring> BaseFolder() {
    const std::wstring name(config_texts::kBaseFolderVariable);
    DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    // The variable may change between the two calls; a few tries are plenty.
    for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
        std::wstring value(size, L'\0');
        const DWORD n = GetEnvironmentVariableW(name.c_str(), value.data(), size);
        if (n == 0) break;
        if (n < size) {
            value.resize(n);
            return value;
        }
        size = n;
    }
    return Failure::FromWin32(ERROR_ENVVAR_NOT_FOUND, config_texts::kBaseFolderMissing);
}

Result<std::string> Folder(const std::wstring& wide_path) {
    if (DWORD error = CreateFolders(wide_path); error != ERROR_SUCCESS)
        return Failure::FromWin32(error, std::string(config_texts::kCreateFolderFailed) + Narrow(wide_path));
    return Narrow(wide_path);
}

}  // namespace

bool IsSinglePathComponent(std::string_view name) {
    if (name.empty()) return false;
    if (name.find_first_of("\\/:") != std::string_view::npos) return false;
    // Characters no file name may hold: every folder and file below would fail.
    if (name.find_first_of("<>\"|?*") != std::string_view::npos) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    // Windows trims trailing dots and spaces from a path's last part only: the folder
    // made would not be the one the paths below it name (and "..." the parent).
    if (name.back() == '.' || name.back() == ' ') return false;
    // A device name opens the device, also with an extension or trailing spaces.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    const std::string lower = AsciiLower(stem);
    for (std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (lower == device) return false;
    if (lower.size() >= 4 && (lower.starts_with("com") || lower.starts_with("lpt"))) {
        const std::string_view number = std::string_view(lower).substr(3);
        if ((number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xc2\xb9" ||
            number == "\xc2\xb2" || number == "\xc2\xb3")
            return false;
    }
    return true;
}

Result<std::string> DataDir(std::string_view folder) {
    auto base = BaseFolder();
    if (!base) return base.failure();
    const auto config = CurrentConfigOrDefault();
    const std::string_view first =
        config->DataFolderName.empty() ? config_texts::kDefaultDataFolderName : config->DataFolderName;
    const std::string_view second = config->AppId.empty() ? config_texts::kDefaultAppId : config->AppId;
    return Folder(JoinClean({*base, Widen(first), Widen(second), Widen(folder)}));
}

Result<std::string> EnsureFile(std::string_view folder, std::string_view name) {
    return EnsureFileAt(Narrow(JoinClean({Widen(folder), Widen(name)})));
}

Result<std::string> EnsureFileAt(std::string_view path) {
    const std::wstring wide = Widen(path);
    const std::wstring parent = ParentOf(wide);
    if (!parent.empty()) {
        auto made = Folder(parent);
        if (!made) return made.failure();
    }
    if (FileNotExists(path)) {
        // OPEN_ALWAYS, not a truncating create: a file another thread created in the
        // meantime keeps what was written to it.
        const FileHandle file(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return Failure::FromWin32(GetLastError(), std::string(config_texts::kCreateFileFailed) + std::string(path));
    }
    return std::string(path);
}

bool FileNotExists(std::string_view path) {
    const std::wstring wide = Widen(path);
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace tavorn
