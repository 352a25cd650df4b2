#pragma once
// The machine facts sent with every device registration and refresh.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace tavorn {

struct DeviceInfo {
    std::string mac_address;
    std::string bios_sn;
    std::string baseboard_sn;
    std::string disk_sn;
    std::string cpu_id;
    std::string user_name;
    std::string host;
};

// The JSON keys in the order they are written; every key is always written.
// The device service rebuilds the signed body from this order.
inline constexpr std::array<std::pair<std::string_view, std::string DeviceInfo::*>, 7> kDeviceInfoFields{{
    {"mac_address", &DeviceInfo::mac_address},
    {"bios_sn", &DeviceInfo::bios_sn},
    {"baseboard_sn", &DeviceInfo::baseboard_sn},
    {"disk_sn", &DeviceInfo::disk_sn},
    {"cpu_id", &DeviceInfo::cpu_id},
    {"user_name", &DeviceInfo::user_name},
    {"host", &DeviceInfo::host},
}};

// The record as a JSON object with the keys of kDeviceInfoFields, in order.
nlohmann::ordered_json DeviceInfoJson(const DeviceInfo& info);

// Reads every fact anew on the calling thread (four WMI sequences among them);
// always complete, a fact that cannot be read is the empty text.
DeviceInfo collectDeviceInfo();

}  // namespace tavorn
