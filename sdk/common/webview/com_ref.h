#pragma once
// Owns one reference of a COM interface, so that every early return releases it.
#include <unknwn.h>

#include <utility>

namespace webview::detail {

template <class T>
class com_ref {
public:
    com_ref() = default;
    ~com_ref() { reset(); }
    com_ref(const com_ref&) = delete;
    com_ref& operator=(const com_ref&) = delete;
    com_ref(com_ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    com_ref& operator=(com_ref&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters; drops what was held.
    T** put() {
        reset();
        return &p_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

private:
    T* p_ = nullptr;
};

// The object's interface `iid`, or an empty holder when it has none.
template <class Target, class Source>
com_ref<Target> query(Source* source, REFIID iid) {
    com_ref<Target> result;
    if (source && FAILED(source->QueryInterface(iid, result.put_void()))) result.reset();
    return result;
}

}  // namespace webview::detail
