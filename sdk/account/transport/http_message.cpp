#include "sdk/account/transport/http_message.h"

#include <algorithm>

#include "sdk/common/model/ascii_text.h"

namespace tavorn {
namespace {

bool SameName(std::string_view a, std::string_view b) { return EqualsIgnoreAsciiCase(a, b); }

}  // namespace

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    Remove(name);
    Add(name, value);
}

void HttpHeaders::Add(std::string_view name, std::string_view value) { fields_.emplace_back(name, value); }

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& f) { return SameName(f.first, name); });
}

std::string HttpHeaders::Get(std::string_view name) const {
    for (const auto& f : fields_)
        if (SameName(f.first, name)) return f.second;
    return {};
}

std::vector<std::string> HttpHeaders::Values(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& f : fields_)
        if (SameName(f.first, name)) out.push_back(f.second);
    return out;
}

bool HttpHeaders::Has(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return SameName(f.first, name); });
}

}  // namespace tavorn
