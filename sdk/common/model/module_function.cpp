#include "sdk/common/model/module_function.h"

#include <string>

namespace tavorn {
namespace {

// A library found at a full path takes its own imports from that folder or the
// system folder, never from the standard search's current directory or PATH.
constexpr DWORD kBesideItself = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
// The system folder is there for the library's own system imports; nobody but an
// administrator can place a file in it.
constexpr DWORD kBesideHost = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

// The folder of this library's own module, with its trailing separator; empty
// when it cannot be told.
std::wstring ThisModuleFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&LoadLibraryFrom), &self))
        return {};
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // cut short: the path is longer
    }
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

HMODULE LoadLibraryFrom(LibraryFolder folder, const wchar_t* name) noexcept {
    if (name == nullptr || *name == L'\0') return nullptr;
    switch (folder) {
    case LibraryFolder::System:
        return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    case LibraryFolder::FullPath:
        return LoadLibraryExW(name, nullptr, kBesideItself);
    case LibraryFolder::HostOrThisLibrary:
        break;
    }
    if (HMODULE beside_host = LoadLibraryExW(name, nullptr, kBesideHost)) return beside_host;
    try {
        const std::wstring own_folder = ThisModuleFolder();
        if (own_folder.empty()) return nullptr;
        return LoadLibraryExW((own_folder + name).c_str(), nullptr, kBesideItself);
    } catch (...) {
        return nullptr;  // out of memory for a path: not loaded
    }
}

}  // namespace tavorn
