#include "sdk/common/config/host_pattern.h"

#include <algorithm>
#include <mutex>
#include <regex>

#include "sdk/common/config/config_texts.h"
#include "sdk/common/model/ascii_text.h"

namespace tavorn {
namespace {

std::once_flag g_compiled;
const std::regex* g_pattern = nullptr;

const std::regex& Pattern() {
    // Compiled once and never freed: readers on any thread may hold it until exit.
    std::call_once(g_compiled, [] {
        g_pattern = new std::regex(config_texts::kHostPattern, std::regex::ECMAScript | std::regex::icase);
    });
    return *g_pattern;
}

}  // namespace

void InitHostPattern() { (void)Pattern(); }

bool MatchesHostPattern(std::string_view host) {
    // The matcher recurses per character; a host name is at most 253 characters, so
    // anything far longer is refused before it can exhaust the stack.
    if (host.size() > config_texts::kMaxHostTextLength) return false;
    try {
        return std::regex_search(host.begin(), host.end(), Pattern());
    } catch (const std::exception&) {
        // Regex engine resource limits: treat as no match rather than crash the caller.
        return false;
    }
}

bool IsHostLabel(std::string_view text) {
    if (text.empty() || text.size() > 63 || text.front() == '-' || text.back() == '-') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-'; });
}

}  // namespace tavorn
