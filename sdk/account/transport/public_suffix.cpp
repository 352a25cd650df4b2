#include "sdk/account/transport/public_suffix.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tavorn {
namespace {

struct Rule {
    std::string_view name;
    int exception;
};

constexpr Rule kRules[] = {
#include "public_suffix_table.inc"
};

const Rule* Find(std::string_view name) {
    auto it = std::lower_bound(std::begin(kRules), std::end(kRules), name,
                               [](const Rule& r, std::string_view n) { return r.name < n; });
    return (it != std::end(kRules) && it->name == name) ? it : nullptr;
}

}  // namespace

std::string PublicSuffix(std::string_view domain) {
    std::vector<size_t> starts;  // start of each label
    starts.push_back(0);
    for (size_t i = 0; i < domain.size(); ++i)
        if (domain[i] == '.') starts.push_back(i + 1);
    const size_t count = starts.size();
    // The last n labels.
    auto last = [&](size_t n) { return domain.substr(starts[count - n]); };

    // An exception rule prevails over every other rule: its suffix is the rule
    // without its leftmost label.
    for (size_t n = count; n >= 2; --n) {
        const Rule* r = Find(last(n));
        if (r && r->exception) return std::string(last(n - 1));
    }
    size_t best = 1;
    for (size_t n = 1; n <= count; ++n) {
        const Rule* r = Find(last(n));
        if (r && !r->exception) best = n;
        if (n >= 2) {
            const std::string wildcard = "*." + std::string(last(n - 1));
            if (Find(wildcard)) best = n;
        }
    }
    return std::string(last(best));
}

bool IsPublicSuffix(std::string_view domain) { return !domain.empty() && PublicSuffix(domain) == domain; }

}  // namespace tavorn
