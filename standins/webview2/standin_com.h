#pragma once
// Reference-counted COM objects of the stand-in and a small owning pointer.
#include "sdk/common/webview/webview2_api.h"

#include <atomic>
#include <string>
#include <utility>

namespace standin {

// Every object alive, across all kinds; the snapshot reports it so tests can
// see that the engine gives back what it took.
std::atomic<long>& LiveObjects();

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) { if (p_) p_->AddRef(); }  // NOLINT: takes a new reference
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~Ref() { if (p_) p_->Release(); }
    Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }
    // Takes over a reference the caller already owns.
    static Ref Adopt(T* p) { Ref r; r.p_ = p; return r; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
private:
    T* p_ = nullptr;
};

// Reference counting shared by every stand-in object. `Interface` is the most
// derived interface; QueryInterface answers IUnknown and the ids in `ids`.
template <typename Interface>
class ComObject : public Interface {
public:
    ComObject() { ++LiveObjects(); }
    virtual ~ComObject() { --LiveObjects(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        long left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    // A reference for a caller that found the object through a plain pointer;
    // fails once the object has started to go.
    bool TryAddRef() {
        long n = refs_.load();
        while (n > 0) {
            if (refs_.compare_exchange_weak(n, n + 1)) return true;
        }
        return false;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || Answers(iid)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

protected:
    virtual bool Answers(REFIID iid) const = 0;
    // The runtime's objects belong to the thread that made them and refuse
    // calls from any other (reference counting aside), as the real one does.
    bool OffThread() const { return GetCurrentThreadId() != thread_; }

private:
    std::atomic<long> refs_{1};
    const DWORD thread_ = GetCurrentThreadId();
};

// The answer to a call made off the object's thread.
inline constexpr HRESULT kWrongThread = RPC_E_WRONG_THREAD;

// Handler interfaces the engine never passes but the stand-in still answers.
struct AddScriptCompletedHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR id) = 0;
};
struct ClearDataCompletedHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode) = 0;
};

// The HRESULT of a call on a closed browser or controller.
inline constexpr HRESULT kInvalidState = static_cast<HRESULT>(0x8007139F);

// A copy of `text` owned by the caller (CoTaskMemFree), or E_POINTER/E_OUTOFMEMORY.
HRESULT CoString(const std::wstring& text, LPWSTR* out);

}  // namespace standin
