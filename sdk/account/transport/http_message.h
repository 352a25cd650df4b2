#pragma once
// The HTTP request and answer records that pass through the shared client and its
// stages. Bodies are held in memory whole: the services' messages are small.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/account/transport/request_context.h"

namespace tavorn {

// Header fields in the order set; names compare without regard to letter case.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces every field of that name by one.
    void Set(std::string_view name, std::string_view value);
    void Add(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    // The first value of that name, or empty.
    std::string Get(std::string_view name) const;
    std::vector<std::string> Values(std::string_view name) const;
    bool Has(std::string_view name) const;
    const std::vector<Field>& Fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;     // absolute address
    HttpHeaders headers;
    std::string body;
    // The production backup host of the service record the request was built for;
    // absent when no host record is attached (then the host switch does nothing).
    std::optional<std::string> backupHost;
    // Set by the client for each call: the earlier of the caller's deadline and the
    // client's own time-out.
    Clock::time_point deadline = Clock::time_point::max();
    // The exact secret values this call sent or was given (tokens, the application's
    // secret), gathered by the logging stage in debug mode. They follow the call
    // through its redirects, so a log line masks them under any name.
    std::vector<std::string> secrets;
};

// Ample for every answer of the services; a larger one is refused before it is read
// further, decompressed or parsed.
inline constexpr std::size_t kMaxAnswerBodyBytes = std::size_t{1} << 20;

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    std::string body;
};

}  // namespace tavorn
