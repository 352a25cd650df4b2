#include "sdk/account/requests/api_host.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "sdk/account/requests/request_texts.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/config/sdk_config.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/text_format.h"
#include "sdk/common/model/url_parts.h"
#include "sdk/common/model/wide_text.h"
#include "sdk/common/model/win_handle.h"

namespace tavorn {
namespace {

std::shared_ptr<ApiHost> NewApiHost(std::string_view test, std::string_view dev, std::string_view production,
                                    std::string_view backup, std::string ovr) {
    auto host = std::make_shared<ApiHost>();
    host->TestHost = std::string(test);
    host->DevHost = std::string(dev);
    host->ProductionHost = std::make_shared<const ApiProductionHost>(
        ApiProductionHost{std::string(production), std::string(backup), true});
    host->OverrideHost = std::move(ovr);
    host->CheckDomainResolvable = false;
    return host;
}

// The name to look up in a host value: no scheme, path, user part or port.
std::string NameOf(std::string_view host) {
    if (auto p = host.find("://"); p != std::string_view::npos) host.remove_prefix(p + 3);
    if (auto p = host.find_first_of("/?#"); p != std::string_view::npos) host = host.substr(0, p);
    if (auto p = host.rfind('@'); p != std::string_view::npos) host.remove_prefix(p + 1);
    const auto split = SplitAuthority(host);
    return std::string(BareHost(split ? split->host : host));
}

}  // namespace

std::shared_ptr<ApiHost> NewAccountApiHost() {
    auto config = CurrentConfig();
    return NewApiHost(service::kAccountTestHost, service::kAccountDevHost, service::kAccountProductionHost,
                      service::kAccountBackupHost, config ? config->AccountApiHostOverride : std::string());
}

std::shared_ptr<ApiHost> NewDeviceApiHost() {
    auto config = CurrentConfig();
    return NewApiHost(service::kDeviceTestHost, service::kDeviceDevHost, service::kDeviceProductionHost,
                      service::kDeviceBackupHost, config ? config->DeviceApiHostOverride : std::string());
}

std::string ApiHost::BuildBaseUrl(bool check) const {
    auto config = CurrentConfig();
    const bool production = IsProductionEnvironment(config.get());
    const std::string appId = config ? config->AppId : std::string();
    std::string host;
    if (!OverrideHost.empty()) {
        host = OverrideHost;
    } else if (!production) {
        host = config->EnvType == kEnvTest ? TestHost : DevHost;
    } else if (ProductionHost) {
        host = ProductionHost->AppIdPrefix && !appId.empty() ? appId + "." + ProductionHost->Host
                                                             : ProductionHost->Host;
    }

    if (check && production) {
        HostResolution r = HostResolves(NameOf(host));
        if (!r.resolves) {
            const std::string backup = ProductionHost ? ProductionHost->BackupHost : std::string();
            const std::string why = r.error ? r.error->Text() : std::string(request_texts::kNoAddress);
            log::D(log::kNetwork, FormatText(request_texts::kHostUnresolved, host.c_str(), backup.c_str(), why.c_str()));
            host = backup;
        }
    }

    if (host.find("://") != std::string::npos) return host;
    return std::string(service::kDefaultScheme) + host;
}

HostResolution HostResolves(const std::string& host) {
    static std::once_flag wsa;
    std::call_once(wsa, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);  // never cleaned up: the process keeps using it
    });
    AddressList list;
    const std::wstring name = Widen(host);
    const int rc = GetAddrInfoW(name.c_str(), nullptr, nullptr, list.put());
    if (rc != 0) return {false, Failure::FromWin32(static_cast<unsigned long>(rc), "look up " + host)};
    return {static_cast<bool>(list), std::nullopt};
}

}  // namespace tavorn
