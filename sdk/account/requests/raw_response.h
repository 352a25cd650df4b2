#pragma once
// An answer's body as it came from the service; absent when the exchange failed.
#include <optional>
#include <string>

namespace tavorn {

struct RawResponse {
    std::optional<std::string> Body;

    // The body as text; empty when there is none.
    std::string String() const { return Body ? *Body : std::string(); }
};

}  // namespace tavorn
