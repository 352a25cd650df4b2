#pragma once
// Runs one service exchange on a worker thread of its own under the request's
// deadline, decodes the answer and hands the result to `done`, exactly once.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "sdk/account/requests/api_result.h"
#include "sdk/account/requests/decode_response.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/transport/http_texts.h"
#include "sdk/account/transport/http_timings.h"
#include "sdk/account/transport/request_context.h"
#include "sdk/common/model/worker_thread.h"

namespace tavorn {

// The exchange gets the context with the deadline and returns the answer's body.
using Exchange = std::function<Result<std::string>(const RequestContext&)>;

template <class T>
ApiResult<T> RunExchange(const Exchange& exchange, const RequestContext& ctx) {
    ApiResult<T> result;
    try {
        auto body = exchange(ctx);
        if (!body.ok()) {
            result.Err = body.failure();
            return result;
        }
        result.Raw->Body = std::move(*body);
        auto value = decodeResponse<T>(*result.Raw);
        if (value.ok()) result.Data = std::make_shared<T>(std::move(*value));
        else result.Err = value.failure();
    } catch (const std::exception& e) {
        result.Data.reset();
        result.Err = Failure(std::string(http_texts::kWorkerFault) + e.what());
    }
    return result;
}

// Returns at once. `done` runs on the worker; when no worker can be started it runs
// on the calling thread instead, so that it is never left uncalled.
template <class T>
void RunAsync(Exchange exchange, std::function<void(ApiResult<T>)> done) {
    RequestContext ctx;
    ctx.deadline = Clock::now() + CurrentHttpTimings().asyncDeadline;
    auto shared = std::make_shared<std::function<void(ApiResult<T>)>>(std::move(done));
    auto work = [exchange = std::move(exchange), shared, ctx]() noexcept {
        ApiResult<T> result = RunExchange<T>(exchange, ctx);
        try {
            (*shared)(std::move(result));
        } catch (...) {
            // the caller's own fault; it must not end the process from here
        }
    };
    if (!StartWorker(work)) {
        ApiResult<T> failed;
        failed.Err = Failure(std::string(http_texts::kNoWorker));
        try {
            (*shared)(std::move(failed));
        } catch (...) {
        }
    }
}

// A service request: DoRequest on the worker, the answer decoded into T. The request
// is copied; the caller may drop its own.
template <class T>
void DoAsync(std::string method, Request request, std::function<void(ApiResult<T>)> done) {
    RunAsync<T>(
        [method = std::move(method), request = std::move(request)](const RequestContext& ctx) {
            return DoRequest(ctx, method, request);
        },
        std::move(done));
}

}  // namespace tavorn
