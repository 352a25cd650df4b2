#pragma once
// One small owner for each kind of Windows handle the library closes: the handle is
// closed once, by the function its kind needs, when the owner goes or is reset. An
// owner moves but does not copy.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <objbase.h>
#include <bcrypt.h>
#include <winhttp.h>

#include <utility>

namespace tavorn {

template <class Kind>
class WinHandle {
public:
    using Handle = typename Kind::Handle;

    WinHandle() noexcept = default;
    explicit WinHandle(Handle handle) noexcept : handle_(handle) {}
    ~WinHandle() { reset(); }
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;
    WinHandle(WinHandle&& other) noexcept : handle_(other.release()) {}
    WinHandle& operator=(WinHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Kind::Empty(); }

    // Gives the handle up without closing it.
    Handle release() noexcept { return std::exchange(handle_, Kind::Empty()); }
    // Closes what is held (if anything) and holds `handle` instead.
    void reset(Handle handle = Kind::Empty()) noexcept {
        const Handle old = std::exchange(handle_, handle);
        if (old != Kind::Empty()) Kind::Close(old);
    }
    // Closes now and tells whether the system accepted the close; true when empty.
    bool close() noexcept {
        const Handle old = release();
        return old == Kind::Empty() || Kind::Close(old);
    }
    // For an out-parameter: drops what was held.
    Handle* put() noexcept {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = Kind::Empty();
};

namespace handle_kinds {

// Events, threads, processes: empty is null.
struct Kernel {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return CloseHandle(h) != FALSE; }
};
// What CreateFile returns: empty is INVALID_HANDLE_VALUE.
struct File {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) noexcept { return CloseHandle(h) != FALSE; }
};
struct Find {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) noexcept { return FindClose(h) != FALSE; }
};
struct RegistryKey {
    using Handle = HKEY;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return RegCloseKey(h) == ERROR_SUCCESS; }
};
// A module reference taken by LoadLibrary or GetModuleHandleEx.
struct Module {
    using Handle = HMODULE;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return FreeLibrary(h) != FALSE; }
};
// Sessions, connections and requests alike.
struct WinHttp {
    using Handle = HINTERNET;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return WinHttpCloseHandle(h) != FALSE; }
};
// Buffers the system hands out for LocalFree.
struct LocalMemory {
    using Handle = HLOCAL;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return LocalFree(h) == nullptr; }
};
// Texts and buffers a COM call hands out for CoTaskMemFree.
struct CoTaskText {
    using Handle = LPWSTR;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept {
        CoTaskMemFree(h);
        return true;
    }
};
struct BcryptHash {
    using Handle = BCRYPT_HASH_HANDLE;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return BCRYPT_SUCCESS(BCryptDestroyHash(h)); }
};

// The answer of a host-name look-up.
struct AddressList {
    using Handle = ADDRINFOW*;
    static Handle Empty() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept {
        FreeAddrInfoW(h);
        return true;
    }
};

}  // namespace handle_kinds

using KernelHandle = WinHandle<handle_kinds::Kernel>;
using FileHandle = WinHandle<handle_kinds::File>;
using FindHandle = WinHandle<handle_kinds::Find>;
using RegistryKey = WinHandle<handle_kinds::RegistryKey>;
using ModuleHandle = WinHandle<handle_kinds::Module>;
using WinHttpHandle = WinHandle<handle_kinds::WinHttp>;
using LocalMemory = WinHandle<handle_kinds::LocalMemory>;
using CoTaskText = WinHandle<handle_kinds::CoTaskText>;
using BcryptHash = WinHandle<handle_kinds::BcryptHash>;
using AddressList = WinHandle<handle_kinds::AddressList>;

}  // namespace tavorn
