#pragma once
// Owners for what COM hands out: an interface reference, a BSTR and a VARIANT, each
// given back once, when its owner goes. Like the handle owners, they move but do not
// copy.
#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <string_view>
#include <utility>

namespace tavorn {

template <class T>
class ComRef {
public:
    ComRef() noexcept = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // For out-parameters; drops what was held.
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    void reset() noexcept {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

private:
    T* p_ = nullptr;
};

// The object's interface `iid`, or an empty owner when it has none.
template <class Target, class Source>
ComRef<Target> Query(Source* source, REFIID iid) noexcept {
    ComRef<Target> result;
    if (source && FAILED(source->QueryInterface(iid, result.put_void()))) result.reset();
    return result;
}

class Bstr {
public:
    Bstr() noexcept = default;
    explicit Bstr(std::wstring_view text) noexcept
        : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(s_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        if (this != &other) {
            SysFreeString(s_);
            s_ = std::exchange(other.s_, nullptr);
        }
        return *this;
    }

    BSTR get() const noexcept { return s_; }

private:
    BSTR s_ = nullptr;
};

// A VARIANT cleared when it goes.
class Variant {
public:
    Variant() noexcept { VariantInit(&v_); }
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* get() noexcept { return &v_; }
    const VARIANT& value() const noexcept { return v_; }

    // The automation object it holds, moved out; empty when it holds none.
    ComRef<IDispatch> TakeDispatch() noexcept {
        ComRef<IDispatch> out;
        if (v_.vt == VT_DISPATCH && v_.pdispVal) {
            *out.put() = std::exchange(v_.pdispVal, nullptr);
            v_.vt = VT_EMPTY;
        }
        return out;
    }

private:
    VARIANT v_;
};

}  // namespace tavorn
