#include "sdk/account/machine_facts/machine_facts.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <memory>
#include <optional>
#include <vector>

#include "sdk/account/machine_facts/machine_facts_format.h"
#include "sdk/account/machine_facts/machine_facts_texts.h"
#include "sdk/account/machine_facts/wmi_query.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn {
namespace {

namespace texts = machine_facts_texts;

// The listing grows between calls when interfaces come and go; a few rounds
// of resizing are plenty.
constexpr int kListingAttempts = 4;
constexpr ULONG kInitialListingBytes = 16 * 1024;

std::optional<std::vector<NetworkInterfaceEntry>> ListInterfaces() {
    ULONG size = kInitialListingBytes;
    std::unique_ptr<unsigned char[]> buffer;
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    for (int i = 0; i < kListingAttempts && rc == ERROR_BUFFER_OVERFLOW; ++i) {
        buffer = std::make_unique<unsigned char[]>(size);
        rc = GetAdaptersAddresses(AF_UNSPEC,
                                  GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                  nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()), &size);
    }
    if (rc == ERROR_NO_DATA) return std::vector<NetworkInterfaceEntry>{};
    if (rc != NO_ERROR) return std::nullopt;
    std::vector<NetworkInterfaceEntry> out;
    for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()); a; a = a->Next) {
        NetworkInterfaceEntry entry;
        entry.if_type = a->IfType;
        entry.hardware_address.assign(a->PhysicalAddress, a->PhysicalAddress + a->PhysicalAddressLength);
        out.push_back(std::move(entry));
    }
    return out;
}

std::optional<std::string> LookUpTokenUser() {
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::nullopt;

    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> info(size);
    if (!GetTokenInformation(token.get(), TokenUser, info.data(), size, &size)) return std::nullopt;
    PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;

    DWORD name_len = 0, domain_len = 0;
    SID_NAME_USE use{};
    LookupAccountSidW(nullptr, sid, nullptr, &name_len, nullptr, &domain_len, &use);
    if (name_len == 0) return std::nullopt;
    std::wstring name(name_len, L'\0'), domain(domain_len, L'\0');
    if (!LookupAccountSidW(nullptr, sid, name.data(), &name_len, domain.data(), &domain_len, &use))
        return std::nullopt;
    name.resize(name_len);
    domain.resize(domain_len);
    return Narrow(domain) + "\\" + Narrow(name);
}

// The look-up answers once per process; a failure is remembered as well. Never
// destroyed: a worker may still collect facts while the process exits.
const std::optional<std::string>& TokenUser() {
    static const auto& answer = *new std::optional<std::string>(LookUpTokenUser());
    return answer;
}

std::optional<std::string> PhysicalDnsHostName() {
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    for (int i = 0; i < kListingAttempts; ++i) {
        std::wstring buffer(size, L'\0');
        DWORD len = size;
        if (GetComputerNameExW(ComputerNamePhysicalDnsHostname, buffer.data(), &len)) {
            buffer.resize(len);
            return Narrow(buffer);
        }
        // On ERROR_MORE_DATA `len` holds the size needed, terminator included.
        if (GetLastError() != ERROR_MORE_DATA || len <= size) return std::nullopt;
        size = len;
    }
    return std::nullopt;
}

}  // namespace

std::string macAddressHex() {
    auto interfaces = ListInterfaces();
    return interfaces ? ChooseHardwareAddress(*interfaces) : std::string();
}

std::string biosSerialNumber() {
    return wmiQueryString(texts::kBiosQuery, texts::kSerialNumberProperty);
}

std::string baseboardSerialNumber() {
    return wmiQueryString(texts::kBaseboardQuery, texts::kSerialNumberProperty);
}

std::string diskSerialNumber() {
    return wmiQueryString(texts::kDiskQuery, texts::kSerialNumberProperty);
}

std::string processorId() {
    return wmiQueryString(texts::kProcessorQuery, texts::kProcessorIdProperty);
}

std::string currentUserName() {
    const auto& user = TokenUser();
    return user ? TrimWhiteSpace(*user) : std::string();
}

std::string hostNameTrimmed() {
    auto name = PhysicalDnsHostName();
    return name ? TrimWhiteSpace(*name) : std::string();
}

std::string hostNameOrPc() {
    auto name = PhysicalDnsHostName();
    return name ? *name : std::string(texts::kUnknownHostName);
}

}  // namespace tavorn
