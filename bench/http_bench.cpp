// The shared client against the stand-in service on loopback: requests per second
// and latency beside a bare WinHTTP GET of the same address, connections opened for
// sequential requests, and private bytes over many requests. Needs the stand-in's
// control server (scripts/bench.sh starts it; TAVORN_STANDIN_DIR names its folder).
#include <windows.h>
#include <psapi.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench.h"
#include "sdk/account/requests/api_host.h"
#include "sdk/account/requests/request.h"
#include "sdk/account/transport/http_client.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET v) : h(v) {}
    ~Handle() {
        if (h) WinHttpCloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// One plain exchange on `session`; the body, or nullopt.
std::optional<std::string> Exchange(HINTERNET session, int port, const std::string& method, const std::string& path,
                                    const std::string& body = "") {
    Handle connect(WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(port), 0));
    if (!connect.h) return std::nullopt;
    Handle req(WinHttpOpenRequest(connect.h, Wide(method).c_str(), Wide(path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (!req.h) return std::nullopt;
    if (!WinHttpSendRequest(req.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()),
                            DWORD(body.size()), DWORD(body.size()), 0) ||
        !WinHttpReceiveResponse(req.h, nullptr))
        return std::nullopt;
    std::string out;
    for (;;) {
        DWORD available = 0, read = 0;
        if (!WinHttpQueryDataAvailable(req.h, &available) || available == 0) break;
        const size_t at = out.size();
        out.resize(at + available);
        if (!WinHttpReadData(req.h, out.data() + at, available, &read) || read == 0) break;
        out.resize(at + read);
    }
    return out;
}

std::string StandInDir() {
    char buffer[1024];
    const DWORD n = GetEnvironmentVariableA("TAVORN_STANDIN_DIR", buffer, sizeof(buffer));
    if (n > 0 && n < sizeof(buffer)) return buffer;
    return "..\\standin";  // the build folder's, seen from bin
}

// The stand-in's control server, reached with its own session.
struct Control {
    HINTERNET session = WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
    int port = 0;
    ~Control() {
        if (session) WinHttpCloseHandle(session);
    }
    std::optional<nlohmann::json> Call(const std::string& method, const std::string& path,
                                       const std::string& body = "") {
        auto text = Exchange(session, port, method, path, body);
        if (!text) return std::nullopt;
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    }
};

double Percentile(std::vector<double> ms, double p) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
}

void Report(const char* label, const std::vector<double>& ms, double seconds) {
    std::printf("%-28s %8.0f req/s   p50 %.3f ms   p99 %.3f ms   (%zu requests)\n", label,
                static_cast<double>(ms.size()) / seconds, Percentile(ms, 0.50), Percentile(ms, 0.99), ms.size());
}

template <class Fn>
std::pair<std::vector<double>, double> Time(int count, Fn fn) {
    std::vector<double> ms;
    ms.reserve(count);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const auto t = Clock::now();
        if (!fn()) {
            std::printf("request %d failed\n", i);
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    return {ms, tavorn::bench::SecondsSince(start)};
}

size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof(pmc);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc)))
        return 0;
    // Wine leaves PrivateUsage at zero; the committed private bytes are the same figure.
    return pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
}

void Run() {
    Control control;
    std::ifstream portFile(StandInDir() + "\\control.port");
    if (!(portFile >> control.port) || !control.Call("GET", "/_health")) {
        std::printf("stand-in control server not reachable (set TAVORN_STANDIN_DIR); skipped\n");
        return;
    }
    const nlohmann::json behaviour = {
        {"cookies", nlohmann::json::array()},
        {"rules", {{{"path", "bench"}, {"status", 200}, {"json", {{"ok", true}}}}}}};
    auto spawned = control.Call("POST", "/_spawn", behaviour.dump());
    if (!spawned) {
        std::printf("stand-in did not spawn an instance; skipped\n");
        return;
    }
    const int id = (*spawned)["id"];
    const int port = (*spawned)["port"];
    const std::string base = (*spawned)["base"];
    const std::string instance = "/_instances/" + std::to_string(id);

    auto host = std::make_shared<tavorn::ApiHost>();
    host->OverrideHost = base;
    tavorn::Request request;
    request.Host = host;
    request.Path = "bench";
    auto client = [&] { return tavorn::DoRequest(tavorn::RequestContext{}, "GET", request).ok(); };

    // The shared client alone, without building the request (client information, headers).
    tavorn::HttpRequest plain;
    plain.method = "GET";
    plain.url = base + "/bench";
    auto shared = [&] {
        auto r = tavorn::SharedHttpClient().Do(plain, tavorn::RequestContext{});
        return r.ok() && r->status == 200;
    };

    HINTERNET bareSession = WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
    auto bare = [&] { return Exchange(bareSession, port, "GET", "/bench").has_value(); };

    // Warm both paths, then alternate rounds so that neither gets the quieter moment.
    Time(50, client);
    Time(50, bare);
    Time(50, shared);
    std::vector<double> clientMs, sharedMs, bareMs;
    double clientSeconds = 0, sharedSeconds = 0, bareSeconds = 0;
    for (int round = 0; round < 4; ++round) {
        auto [c, cs] = Time(500, client);
        auto [h, hs] = Time(500, shared);
        auto [b, bs] = Time(500, bare);
        clientMs.insert(clientMs.end(), c.begin(), c.end());
        sharedMs.insert(sharedMs.end(), h.begin(), h.end());
        bareMs.insert(bareMs.end(), b.begin(), b.end());
        clientSeconds += cs;
        sharedSeconds += hs;
        bareSeconds += bs;
    }
    Report("DoRequest (shared client)", clientMs, clientSeconds);
    Report("shared client, plain GET", sharedMs, sharedSeconds);
    Report("bare WinHTTP GET", bareMs, bareSeconds);
    std::printf("cost over bare at p50: DoRequest %+.1f%%, shared client alone %+.1f%% (target <= +20%%)\n",
                (Percentile(clientMs, 0.5) / Percentile(bareMs, 0.5) - 1.0) * 100.0,
                (Percentile(sharedMs, 0.5) / Percentile(bareMs, 0.5) - 1.0) * 100.0);
    WinHttpCloseHandle(bareSession);

    // A fresh instance, so that its count holds only the connections of these requests.
    if (auto fresh = control.Call("POST", "/_spawn", behaviour.dump())) {
        const std::string freshInstance = "/_instances/" + std::to_string((*fresh)["id"].get<int>());
        host->OverrideHost = (*fresh)["base"].get<std::string>();
        Time(1000, client);
        if (auto stats = control.Call("GET", freshInstance + "/stats"))
            std::printf("connections opened for 1000 sequential requests: %d\n", (*stats)["connections"].get<int>());
        control.Call("POST", freshInstance + "/stop");
        host->OverrideHost = base;
    }

    const size_t before = PrivateBytes();
    Time(10000, client);
    const size_t after = PrivateBytes();
    std::printf("private bytes before/after 10000 requests: %zu KiB / %zu KiB (%+lld KiB)\n", before / 1024,
                after / 1024, (static_cast<long long>(after) - static_cast<long long>(before)) / 1024);

    control.Call("POST", instance + "/stop");
}

tavorn::bench::Register reg("shared HTTP client on loopback", Run);

}  // namespace
