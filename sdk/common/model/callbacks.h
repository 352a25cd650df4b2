#pragma once
// The result pair of every asynchronous operation. Exactly one of the two is called,
// exactly once, possibly on another thread and possibly before the start returns.
#include <functional>

#include "sdk/common/errors/sdk_error.h"

namespace tavorn {

template <class T>
struct Callbacks {
    std::function<void(T)> OnSuccess;
    std::function<void(SdkError)> OnError;
};

}  // namespace tavorn
