#pragma once
// A failure as the lower layers return it: a text, an optional system error code
// and an optional cause, so a failure can wrap another one and still be searched.
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace tavorn {

class SdkError;

class Failure {
public:
    Failure() = default;
    explicit Failure(std::string text) : text_(std::move(text)) {}
    Failure(std::error_code code, std::string text) : text_(std::move(text)), code_(code) {}
    // An SdkError travelling through a chain keeps its code and message.
    Failure(const SdkError& sdk);  // NOLINT(google-explicit-constructor)
    // A failure with a text of its own that reaches the caller as `sdk`.
    Failure(std::string text, const SdkError& sdk);

    // A failure of `context` caused by `cause`; its text reads "context: cause".
    static Failure Wrap(std::string context, Failure cause);
    // A Win32 error (GetLastError value) with the system's own text.
    static Failure FromWin32(unsigned long error, std::string_view context);

    const std::string& Text() const { return text_; }
    std::error_code Code() const { return code_; }
    const Failure* Cause() const { return cause_.get(); }

    // The first SdkError in the chain, or null.
    const SdkError* FindSdkError() const;
    // True when this failure or one it wraps is equivalent to `condition`.
    bool Is(std::errc condition) const;

private:
    std::string text_;
    std::error_code code_;
    std::shared_ptr<const SdkError> sdk_;
    std::shared_ptr<const Failure> cause_;
};

// A value or the failure that prevented it.
template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}          // NOLINT
    Result(Failure failure) : v_(std::move(failure)) {}  // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Failure& failure() const { return std::get<1>(v_); }

private:
    std::variant<T, Failure> v_;
};

// Success, or the failure.
class Status {
public:
    Status() = default;
    Status(Failure failure) : failure_(std::make_shared<Failure>(std::move(failure))) {}  // NOLINT
    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *failure_; }

private:
    std::shared_ptr<const Failure> failure_;
};

}  // namespace tavorn
