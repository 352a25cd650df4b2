#pragma once
// The one way this library loads another library and looks up its functions.
// A library is only ever taken from a folder that a user without rights cannot
// plant a file in: never the current directory or a PATH folder, where a file of
// the right name would run inside the game.
#include <windows.h>

#include <mutex>

namespace tavorn {

enum class LibraryFolder {
    // The system folder only.
    System,
    // The host executable's folder, then the folder of this library's own module.
    HostOrThisLibrary,
    // Exactly the full path given (one read from the machine's registry).
    FullPath,
};

// `name` from `folder`; null when it is not there or cannot be loaded. The
// library's own imports come from its folder and the system folder only.
HMODULE LoadLibraryFrom(LibraryFolder folder, const wchar_t* name) noexcept;

// The export `name` of `module` as a pointer of type Fn; null when the module is
// null or does not export it.
template <class Fn>
Fn ModuleFunction(HMODULE module, const char* name) noexcept {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A system library reached by name at first use, loaded once for the process and
// never released (threads may still call into it while the process ends). Made at
// compile time, so one at namespace scope is ready before any code runs.
class SystemLibrary {
public:
    constexpr explicit SystemLibrary(const wchar_t* file_name) noexcept : name_(file_name) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    HMODULE Module() {
        std::call_once(loaded_, [this] { module_ = LoadLibraryFrom(LibraryFolder::System, name_); });
        return module_;
    }

private:
    const wchar_t* name_;
    std::once_flag loaded_;
    HMODULE module_ = nullptr;
};

// One function of a system library, looked up at its first use under its own
// once-guard; later calls take no lock. Null when the system lacks it.
template <class Fn>
class SystemFunction {
public:
    constexpr SystemFunction(SystemLibrary& from, const char* function_name) noexcept
        : library_(from), name_(function_name) {}
    SystemFunction(const SystemFunction&) = delete;
    SystemFunction& operator=(const SystemFunction&) = delete;

    Fn Get() {
        std::call_once(found_, [this] { address_ = ModuleFunction<Fn>(library_.Module(), name_); });
        return address_;
    }
    const char* name() const noexcept { return name_; }

private:
    SystemLibrary& library_;
    const char* name_;
    std::once_flag found_;
    Fn address_ = nullptr;
};

}  // namespace tavorn
