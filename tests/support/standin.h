#pragma once
// A test's own instance of the stand-in account and device services, started by the
// control server of the ctest run (fixture "standin") and stopped with the object.
#include <string>

#include <nlohmann/json.hpp>

namespace tavorn::testing {

class StandIn {
public:
    // `behaviour` is the JSON object described at the top of standin.py. Throws
    // std::runtime_error when the control server cannot be reached.
    static StandIn Spawn(const std::string& behaviour = "{}");
    static StandIn Spawn(const char* behaviour) { return Spawn(std::string(behaviour)); }
    static StandIn Spawn(const nlohmann::json& behaviour) { return Spawn(behaviour.dump()); }

    StandIn(StandIn&& other) noexcept;
    StandIn& operator=(StandIn&& other) noexcept;
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    ~StandIn();

    int Id() const { return id_; }
    int Port() const { return port_; }
    // "http://127.0.0.1:P", or "https://localhost:P" for a TLS instance.
    const std::string& Base() const { return base_; }
    // The same without the scheme, as a host override carries it.
    const std::string& HostPort() const { return hostport_; }

    // {"total", "connections", "counts", "signature_failures", "requests"}.
    nlohmann::json Stats() const;
    // Requests seen for `path` (no leading "/"; "_hop" counts redirect hops).
    int Count(const std::string& path) const;
    void Reset() const;
    void SetBehaviour(const nlohmann::json& behaviour) const;
    // An access token this instance accepts in the token check and the profile.
    std::string IssueToken(const nlohmann::json& overrides = nlohmann::json::object()) const;

private:
    StandIn() = default;
    int id_ = 0;
    int port_ = 0;
    std::string base_;
    std::string hostport_;
};

// A loopback port on which nothing listens (a refused connection).
int ClosedPort();

// A file of the stand-in's folder (e.g. "ca.der"), as a Windows path.
std::string StandInFile(const std::string& name);

}  // namespace tavorn::testing
