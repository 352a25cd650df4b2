#pragma once
// The account service's login page address, and the address that ends a login.
#include <map>
#include <string>
#include <string_view>

namespace tavorn {

// The account service's base address with the login page's path and `parameters`
// as its query, names sorted, each value escaped as a query component.
std::string buildLoginPageUrl(const std::map<std::string, std::string>& parameters);

// The address begins, byte for byte, with the end-of-login prefix.
bool IsEndOfLoginAddress(std::string_view address);

// The address without its query and fragment, for log lines.
std::string_view AddressForLog(std::string_view address);

}  // namespace tavorn
