#include "sdk/store/device_id.h"

#include <atomic>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/account/machine_facts/device_info.h"
#include "sdk/account/records/token_records.h"
#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/api_result.h"
#include "sdk/account/requests/async_request.h"
#include "sdk/account/requests/data_envelope.h"
#include "sdk/account/requests/param_value.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/account/transport/log_mask.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/errors/sdk_error.h"
#include "sdk/common/log/log.h"
#include "sdk/store/device_id_texts.h"
#include "sdk/store/one_permit_lock.h"

namespace tavorn {
namespace {

// Taken by the thread that starts an operation and released by the worker that
// finishes it, so it cannot be a mutex.
OnePermitLock& DeviceIdLock() {
    static OnePermitLock lock;
    return lock;
}

// The held lock. Released once, before the operation's callback runs; released by
// the destructor when a step is dropped without reporting, so no path keeps it.
class HeldLock {
public:
    HeldLock() { DeviceIdLock().acquire(); }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void Release() {
        if (!released_.exchange(true)) DeviceIdLock().release();
    }

private:
    std::atomic<bool> released_{false};
};

using Held = std::shared_ptr<HeldLock>;

template <class F, class... A>
void Call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

void loadDeviceId(const KvStoreHandle& store, std::function<void(deviceIdResponse)> completion) {
    auto done = std::make_shared<std::function<void(deviceIdResponse)>>(std::move(completion));
    store.GetString(std::string(device_id_texts::kStoreKey), "", [done](std::string text, Status) {
        // Any read failure arrives as the empty default: nothing stored.
        deviceIdResponse record;
        if (!text.empty()) {
            try {
                record = nlohmann::json::parse(text).get<deviceIdResponse>();
                log::D(device_id_texts::kLogTag, std::string(device_id_texts::kLoaded) + text);
            } catch (const std::exception&) {
                record = deviceIdResponse{};
            }
        }
        (*done)(std::move(record));
    });
}

void saveDeviceId(const KvStoreHandle& store, const deviceIdResponse& record, std::function<void(Status)> completion) {
    auto done = std::make_shared<std::function<void(Status)>>(std::move(completion));
    store.SaveString(std::string(device_id_texts::kStoreKey), RecordJsonText(record), [done](Status written) {
        if (written.ok())
            log::D(device_id_texts::kLogTag, device_id_texts::kSaved);
        else
            log::E(device_id_texts::kLogTag, std::string(device_id_texts::kSaveFailed) + written.failure().Text());
        (*done)(std::move(written));
    });
}

// Sends one signed device request; a refresh carries the stored identifier.
void sendDeviceRequest(std::string_view path, std::optional<std::string> deviceId, std::int64_t appId,
                       Callbacks<deviceIdResponse> callbacks) {
    const DeviceInfo facts = collectDeviceInfo();

    Request request;
    request.Host = NewDeviceApiHost();
    request.Path = std::string(path);
    Params params;
    params[std::string(service::kAppIdParam)] = ParamValue(static_cast<long long>(appId));
    if (deviceId) params[std::string(service::kDeviceIdParam)] = ParamValue(*deviceId);
    params[std::string(service::kDeviceDataParam)] = ParamFromJson(DeviceInfoJson(facts));
    request.Params = std::move(params);
    request.ContentType = std::string(kContentTypeJson);
    request.SignatureEncryptor = std::make_shared<HmacSignatureEncryptor>();

    using Answer = DataEnvelope<deviceIdResponse>;
    auto cb = std::make_shared<Callbacks<deviceIdResponse>>(std::move(callbacks));
    DoAsync<Answer>(
        "POST", std::move(request),
        [cb](ApiResult<Answer> result) {
            log::I(device_id_texts::kLogTag, std::string(device_id_texts::kAnswer) + MaskBody(result.Raw->String()));
            GetResult<Answer>(
                result,
                [cb](Answer answer) {
                    if (!answer.Data) {
                        Call(cb->OnError, NewSdkError(1005).AppendMessage(device_id_texts::kMissingData));
                        return;
                    }
                    Call(cb->OnSuccess, *answer.Data);
                },
                [cb](Failure failure) { Call(cb->OnError, NewSdkError(1005).AppendMessage(failure.Text())); });
        });
}

std::optional<std::int64_t> AppIdOrReport(const Callbacks<deviceIdResponse>& callbacks) {
    auto appId = configuredAppId();
    if (!appId) {
        Call(callbacks.OnError, FromError(appId.failure()));
        return std::nullopt;
    }
    return *appId;
}

void registerDevice(Callbacks<deviceIdResponse> callbacks) {
    auto appId = AppIdOrReport(callbacks);
    if (!appId) return;
    sendDeviceRequest(service::kDeviceRegisterPath, std::nullopt, *appId, std::move(callbacks));
}

void refreshDevice(std::string deviceId, Callbacks<deviceIdResponse> callbacks) {
    auto appId = AppIdOrReport(callbacks);
    if (!appId) return;
    sendDeviceRequest(service::kDeviceRefreshPath, std::move(deviceId), *appId, std::move(callbacks));
}

}  // namespace

bool refreshDue(std::int64_t nextRefreshTime, std::int64_t nowUnixSeconds) { return nextRefreshTime <= nowUnixSeconds; }

Result<std::int64_t> parseAppId(std::string_view text) {
    auto fail = [&](std::string_view reason) {
        return Failure(std::make_error_code(std::errc::invalid_argument),
                       std::string(reason) + ": \"" + std::string(text) + "\"");
    };
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const bool negative = !digits.empty() && digits.front() == '-' && digits.data() == text.data();
    if (negative) digits.remove_prefix(1);
    if (digits.empty()) return fail(device_id_texts::kAppIdNotNumber);
    for (char c : digits)
        if (c < '0' || c > '9') return fail(device_id_texts::kAppIdNotNumber);
    // Parse with the sign so that the lowest value fits.
    std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (ec == std::errc::result_out_of_range) return fail(device_id_texts::kAppIdOutOfRange);
    if (ec != std::errc() || end != signedDigits.data() + signedDigits.size())
        return fail(device_id_texts::kAppIdNotNumber);
    return value;
}

Result<std::int64_t> configuredAppId() {
    const auto config = CurrentConfig();
    auto appId = parseAppId(config ? config->AppId : std::string());
    if (!appId) return Failure(NewSdkError(1006).AppendMessage(appId.failure().Text()));
    return appId;
}

void GetDeviceId(const KvStoreHandle& store, Callbacks<std::string> callbacks) {
    auto held = std::make_shared<HeldLock>();
    auto cb = std::make_shared<Callbacks<std::string>>(std::move(callbacks));
    loadDeviceId(store, [store, held, cb](deviceIdResponse loaded) {
        if (!loaded.DeviceId.empty()) {
            held->Release();
            Call(cb->OnSuccess, loaded.DeviceId);
            return;
        }
        registerDevice(Callbacks<deviceIdResponse>{
            [store, held, cb](deviceIdResponse issued) {
                saveDeviceId(store, issued, [held, cb, id = issued.DeviceId](Status) {
                    // A failed write is logged; the identifier is still good for now.
                    held->Release();
                    Call(cb->OnSuccess, id);
                });
            },
            [held, cb](SdkError error) {
                held->Release();
                Call(cb->OnError, std::move(error));
            }});
    });
}

void RefreshDeviceId(const KvStoreHandle& store, Callbacks<bool> callbacks) {
    auto held = std::make_shared<HeldLock>();
    auto cb = std::make_shared<Callbacks<bool>>(std::move(callbacks));
    loadDeviceId(store, [store, held, cb](deviceIdResponse loaded) {
        if (!refreshDue(loaded.NextRefreshTime, UnixSecondsNow()) || loaded.DeviceId.empty()) {
            held->Release();
            Call(cb->OnSuccess, false);
            return;
        }
        refreshDevice(loaded.DeviceId, Callbacks<deviceIdResponse>{
                                           [store, held, cb](deviceIdResponse issued) {
                                               saveDeviceId(store, issued, [held, cb](Status) {
                                                   held->Release();
                                                   Call(cb->OnSuccess, true);
                                               });
                                           },
                                           [held, cb](SdkError error) {
                                               held->Release();
                                               Call(cb->OnError, std::move(error));
                                           }});
    });
}

}  // namespace tavorn
