#include "tests/support/standin.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <fstream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace tavorn::testing {
namespace {

std::string WindowsPath(std::string path) {
    // The build hands us a Linux path; Wine shows the Linux root as drive Z:.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

int ControlPort() {
    std::ifstream in(WindowsPath(std::string(TAVORN_STANDIN_DIR) + "/control.port"));
    int port = 0;
    if (!(in >> port) || port <= 0)
        throw std::runtime_error("stand-in control server not running (no control.port; run through ctest)");
    return port;
}

struct Socket {
    SOCKET s = INVALID_SOCKET;
    ~Socket() {
        if (s != INVALID_SOCKET) closesocket(s);
    }
};

// One request to the control server, "Connection: close", the whole answer read.
nlohmann::json Call(const std::string& method, const std::string& path, const std::string& body = "") {
    static std::once_flag wsa;
    std::call_once(wsa, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
    Socket sock;
    sock.s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (sock.s == INVALID_SOCKET) throw std::runtime_error("stand-in: socket failed");
    DWORD timeout_ms = 30000;
    setsockopt(sock.s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout_ms), sizeof timeout_ms);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(ControlPort()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock.s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("stand-in: cannot connect to the control server");
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                      "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\n\r\n" + body;
    for (size_t sent = 0; sent < req.size();) {
        int n = send(sock.s, req.data() + sent, static_cast<int>(req.size() - sent), 0);
        if (n <= 0) throw std::runtime_error("stand-in: send failed");
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buf[8192];
    for (;;) {
        int n = recv(sock.s, buf, sizeof buf, 0);
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
    }
    size_t head_end = answer.find("\r\n\r\n");
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || head_end == std::string::npos)
        throw std::runtime_error("stand-in: no answer from the control server");
    int status = std::atoi(answer.c_str() + 9);
    std::string payload = answer.substr(head_end + 4);
    if (status != 200) throw std::runtime_error("stand-in: " + method + " " + path + " -> " + payload);
    return nlohmann::json::parse(payload);
}

}  // namespace

StandIn StandIn::Spawn(const std::string& behaviour) {
    nlohmann::json d = Call("POST", "/_spawn", behaviour);
    StandIn s;
    s.id_ = d.at("id").get<int>();
    s.port_ = d.at("port").get<int>();
    s.base_ = d.at("base").get<std::string>();
    s.hostport_ = d.at("hostport").get<std::string>();
    return s;
}

StandIn::StandIn(StandIn&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      port_(other.port_),
      base_(std::move(other.base_)),
      hostport_(std::move(other.hostport_)) {}

StandIn& StandIn::operator=(StandIn&& other) noexcept {
    if (this != &other) {
        this->~StandIn();
        id_ = std::exchange(other.id_, 0);
        port_ = other.port_;
        base_ = std::move(other.base_);
        hostport_ = std::move(other.hostport_);
    }
    return *this;
}

StandIn::~StandIn() {
    if (id_ == 0) return;
    try {
        Call("POST", "/_instances/" + std::to_string(id_) + "/stop");
    } catch (const std::exception&) {
        // The control server going away first stops the instance too.
    }
    id_ = 0;
}

nlohmann::json StandIn::Stats() const { return Call("GET", "/_instances/" + std::to_string(id_) + "/stats"); }

int StandIn::Count(const std::string& path) const {
    nlohmann::json counts = Stats().at("counts");
    return counts.contains(path) ? counts.at(path).get<int>() : 0;
}

void StandIn::Reset() const { Call("POST", "/_instances/" + std::to_string(id_) + "/reset"); }

void StandIn::SetBehaviour(const nlohmann::json& behaviour) const {
    Call("POST", "/_instances/" + std::to_string(id_) + "/behaviour", behaviour.dump());
}

std::string StandIn::IssueToken(const nlohmann::json& overrides) const {
    return Call("POST", "/_instances/" + std::to_string(id_) + "/tokens", overrides.dump())
        .at("access_token")
        .get<std::string>();
}

int ClosedPort() { return Call("GET", "/_closed_port").at("port").get<int>(); }

std::string StandInFile(const std::string& name) {
    return WindowsPath(std::string(TAVORN_STANDIN_DIR) + "/" + name);
}

}  // namespace tavorn::testing
