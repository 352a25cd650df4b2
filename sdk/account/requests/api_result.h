#pragma once
// What an asynchronous request hands to its completion function, and how a caller
// turns it into its own success or failure.
#include <functional>
#include <memory>
#include <optional>

#include "sdk/account/requests/raw_response.h"
#include "sdk/common/errors/failure.h"
#include "sdk/common/errors/sdk_error.h"

namespace tavorn {

inline constexpr std::int64_t kRequestFailedCode = 1005;

template <class T>
struct ApiResult {
    std::shared_ptr<RawResponse> Raw = std::make_shared<RawResponse>();  // always present
    std::shared_ptr<T> Data;      // present only on success
    std::optional<Failure> Err;  // present only on failure
};

// Calls exactly one of the two, at once, on the calling thread; an absent result is
// an empty one. Err goes on unchanged.
template <class T>
void GetResult(const ApiResult<T>* result, const std::function<void(T)>& onSuccess,
               const std::function<void(Failure)>& onError) {
    if (!result) return onError(Failure(NewSdkError(kRequestFailedCode)));
    if (result->Err) return onError(*result->Err);
    if (!result->Data) return onError(Failure(NewSdkError(kRequestFailedCode)));
    onSuccess(*result->Data);
}

template <class T>
void GetResult(const ApiResult<T>& result, const std::function<void(T)>& onSuccess,
               const std::function<void(Failure)>& onError) {
    GetResult(&result, onSuccess, onError);
}

}  // namespace tavorn
