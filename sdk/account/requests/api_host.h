#pragma once
// One service's hosts per environment, and the base address chosen from them at the
// moment of use.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/common/errors/failure.h"

namespace tavorn {

struct ApiProductionHost {
    std::string Host;
    std::string BackupHost;
    // The production host is used as "<AppId>.<Host>".
    bool AppIdPrefix = false;
};

struct ApiHost {
    std::string TestHost;
    std::string DevHost;
    std::shared_ptr<const ApiProductionHost> ProductionHost;
    std::string OverrideHost;
    bool CheckDomainResolvable = false;

    // Scheme and host, no path. With `check`, in production, a host that does not
    // resolve is replaced by the backup host.
    std::string BuildBaseUrl(bool check) const;
};

std::shared_ptr<ApiHost> NewAccountApiHost();
std::shared_ptr<ApiHost> NewDeviceApiHost();

// Whether the system's resolver gives at least one address. `error` is set when the
// look-up itself failed, and left empty when it succeeded without an address.
struct HostResolution {
    bool resolves = false;
    std::optional<Failure> error;
};
HostResolution HostResolves(const std::string& host);

}  // namespace tavorn
