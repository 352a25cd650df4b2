#include "sdk/account/machine_facts/device_info.h"

#include "sdk/account/machine_facts/machine_facts.h"

namespace tavorn {

nlohmann::ordered_json DeviceInfoJson(const DeviceInfo& info) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, field] : kDeviceInfoFields) out[std::string(key)] = info.*field;
    return out;
}

DeviceInfo collectDeviceInfo() {
    DeviceInfo info;
    info.mac_address = macAddressHex();
    info.bios_sn = biosSerialNumber();
    info.baseboard_sn = baseboardSerialNumber();
    info.disk_sn = diskSerialNumber();
    info.cpu_id = processorId();
    info.user_name = currentUserName();
    info.host = hostNameTrimmed();
    return info;
}

}  // namespace tavorn
