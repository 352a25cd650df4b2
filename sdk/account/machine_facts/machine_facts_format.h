#pragma once
// The formatting rules of the machine facts, apart from the system calls that
// feed them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavorn {

// Removes Unicode white space (spaces, tabs, line breaks, no-break and other
// Unicode spaces) at both ends of a UTF-8 text; the inside is left alone.
std::string TrimWhiteSpace(std::string_view text);

// Lower-case hexadecimal byte pairs joined by ":" (n bytes give 3n-1 characters).
std::string FormatHardwareAddress(const std::vector<std::uint8_t>& bytes);

// One network interface as the system lists it.
struct NetworkInterfaceEntry {
    std::uint32_t if_type = 0;  // IF_TYPE_* of the interface
    std::vector<std::uint8_t> hardware_address;
};

// The formatted address of the first interface that is neither software
// loopback nor without a hardware address; empty when there is none. Whether
// the interface is up is not looked at.
std::string ChooseHardwareAddress(const std::vector<NetworkInterfaceEntry>& interfaces);

}  // namespace tavorn
