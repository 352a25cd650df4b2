#pragma once
// The device identifier that the device service issues: kept in the protected store,
// registered on first use and renewed when its refresh time has come. One operation
// runs at a time in the process.
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/account/records/record_fields.h"
#include "sdk/common/errors/failure.h"
#include "sdk/common/model/callbacks.h"
#include "sdk/store/kv_store.h"

namespace tavorn {

// The device service's answer (under "data") and the stored record.
struct deviceIdResponse {
    std::string DeviceId;
    std::int64_t NextRefreshTime = 0;
};

template <class Json>
void to_json(Json& j, const deviceIdResponse& r) {
    j = Json::object();
    j["device_id"] = r.DeviceId;
    j["next_refresh_time"] = r.NextRefreshTime;
}

template <class Json>
void from_json(const Json& j, deviceIdResponse& r) {
    r = deviceIdResponse{};
    if (!record_fields::IsRecord(j, "device id")) return;
    record_fields::Read(j, "device_id", r.DeviceId);
    record_fields::Read(j, "next_refresh_time", r.NextRefreshTime);
}

// Reports the stored identifier, registering the machine when none is stored.
// Waits on the calling thread while another device-identity operation runs; keep
// `store` open until a callback has been called.
void GetDeviceId(const KvStoreHandle& store, Callbacks<std::string> callbacks);
// Renews a stored identifier whose refresh time has come: true after a refresh,
// false when none was due or none is stored.
void RefreshDeviceId(const KvStoreHandle& store, Callbacks<bool> callbacks);

// A refresh is due once the clock has reached the refresh time.
bool refreshDue(std::int64_t nextRefreshTime, std::int64_t nowUnixSeconds);
// An optional sign and decimal digits within the signed 64-bit range.
Result<std::int64_t> parseAppId(std::string_view text);
// The configured application id as a number. Without a configuration, or when the id
// is no number, the failure carries SDK error 1006 with the reason appended.
Result<std::int64_t> configuredAppId();

}  // namespace tavorn
