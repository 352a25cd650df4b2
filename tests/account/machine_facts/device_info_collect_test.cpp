#include "sdk/account/machine_facts/device_info.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sdk/account/machine_facts/machine_facts.h"
#include "sdk/common/model/wide_text.h"

namespace tavorn {
namespace {

TEST(DeviceInfoJson, SevenKeysInOrderAlwaysPresent) {
    struct Case {
        const char* name;
        DeviceInfo info;
        std::string expected;
    } cases[] = {
        {"all empty", {},
         R"({"mac_address":"","bios_sn":"","baseboard_sn":"","disk_sn":"","cpu_id":"","user_name":"","host":""})"},
        {"filled",
         {"00:11:22:33:44:55", "B1", "M2", "D3", "BFEBFBFF000906EA", "WORK\\ana", "ana-pc"},
         R"({"mac_address":"00:11:22:33:44:55","bios_sn":"B1","baseboard_sn":"M2","disk_sn":"D3",)"
         R"("cpu_id":"BFEBFBFF000906EA","user_name":"WORK\\ana","host":"ana-pc"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceInfoJson(c.info).dump(), c.expected) << c.name;
}

std::string ComputerName(COMPUTER_NAME_FORMAT format) {
    wchar_t buffer[256] = {};
    DWORD size = 256;
    if (!GetComputerNameExW(format, buffer, &size)) return {};
    return Narrow(std::wstring_view(buffer, size));
}

std::string AccountName() {
    wchar_t buffer[256] = {};
    DWORD size = 256;
    if (!GetUserNameW(buffer, &size)) return {};
    return Narrow(std::wstring_view(buffer, size ? size - 1 : 0));
}

// With WMI unavailable (here: the collecting thread already has another
// apartment, so no WMI query can run on it) the four WMI facts are empty and the
// record is still complete with the three facts that do not need it.
TEST(CollectDeviceInfo, CompleteWithoutWmi) {
    DeviceInfo info;
    std::thread worker([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        info = collectDeviceInfo();
        CoUninitialize();
    });
    worker.join();

    EXPECT_EQ(info.bios_sn, "");
    EXPECT_EQ(info.baseboard_sn, "");
    EXPECT_EQ(info.disk_sn, "");
    EXPECT_EQ(info.cpu_id, "");

    // A local account: the computer's name, a backslash, the account name.
    EXPECT_EQ(info.user_name, ComputerName(ComputerNameNetBIOS) + "\\" + AccountName());
    EXPECT_EQ(info.host, ComputerName(ComputerNamePhysicalDnsHostname));
    EXPECT_FALSE(info.host.empty());
    EXPECT_EQ(hostNameOrPc(), info.host);

    // The listing of this machine decides whether there is an address; when
    // there is one it is six lower-case pairs.
    if (!info.mac_address.empty()) {
        ASSERT_EQ(info.mac_address.size(), 17u) << info.mac_address;
        for (std::size_t i = 0; i < info.mac_address.size(); ++i) {
            char ch = info.mac_address[i];
            if (i % 3 == 2)
                EXPECT_EQ(ch, ':');
            else
                EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << info.mac_address;
        }
    }

    nlohmann::ordered_json json = DeviceInfoJson(info);
    ASSERT_EQ(json.size(), kDeviceInfoFields.size());
    std::size_t i = 0;
    for (auto it = json.begin(); it != json.end(); ++it, ++i) EXPECT_EQ(it.key(), kDeviceInfoFields[i].first);
}

// Every device request collects anew, from whichever worker runs it, one at a
// time under the device-identity lock; the answers agree, and the account
// look-up made once serves them all. (Wine's in-process WMI provider is not
// safe for concurrent queries, so the workers here take turns as well.)
TEST(CollectDeviceInfo, RepeatedCollectionsOnSuccessiveWorkersAgree) {
    constexpr int kWorkers = 4;
    std::vector<DeviceInfo> infos(kWorkers);
    for (int i = 0; i < kWorkers; ++i) std::thread([&, i] { infos[i] = collectDeviceInfo(); }).join();
    for (int i = 1; i < kWorkers; ++i) EXPECT_EQ(DeviceInfoJson(infos[i]), DeviceInfoJson(infos[0]));
    EXPECT_FALSE(infos[0].user_name.empty());
    EXPECT_EQ(currentUserName(), infos[0].user_name);
}

}  // namespace
}  // namespace tavorn
