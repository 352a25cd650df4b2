#include "sdk/account/machine_facts/machine_facts_format.h"

#include <gtest/gtest.h>

namespace tavorn {
namespace {

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* name;
        std::string in;
        std::string expected;
    } cases[] = {
        {"nothing to trim", "ABC123", "ABC123"},
        {"spaces and line breaks", " \t\r\n ABC 123 \r\n", "ABC 123"},
        {"only spaces", "      ", ""},
        {"empty", "", ""},
        {"vertical tab and form feed", "\v\fX\f\v", "X"},
        {"no-break space and next line", "\xC2\xA0" "X" "\xC2\x85", "X"},
        {"ideographic and em space", "\xE3\x80\x80" "X" "\xE2\x80\x83", "X"},
        {"line and paragraph separators", "\xE2\x80\xA8" "X" "\xE2\x80\xA9", "X"},
        {"inside untouched", "A \xC2\xA0 B", "A \xC2\xA0 B"},
        {"non-ASCII kept at the ends", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"zero-width space is not white space", "\xE2\x80\x8B" "X", "\xE2\x80\x8B" "X"},
        {"invalid byte stops the trim", " \xFF X \xFF ", "\xFF X \xFF"},
        {"truncated sequence at the end", "X \xE3\x80", "X \xE3\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimWhiteSpace(c.in), c.expected) << c.name;
}

TEST(FormatHardwareAddress, LowerCasePairsJoinedByColons) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string expected;
    } cases[] = {
        {{0x00, 0x1A, 0x2B, 0xFF, 0x0C, 0xDE}, "00:1a:2b:ff:0c:de"},
        {{0x02, 0x42, 0xAC, 0x11, 0x00, 0x02, 0xFE, 0x80}, "02:42:ac:11:00:02:fe:80"},
        {{0xAB}, "ab"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::string text = FormatHardwareAddress(c.bytes);
        EXPECT_EQ(text, c.expected);
        if (!c.bytes.empty()) {
            EXPECT_EQ(text.size(), 3 * c.bytes.size() - 1);
        }
    }
}

TEST(ChooseHardwareAddress, FirstInterfaceWithAnAddressThatIsNotLoopback) {
    constexpr std::uint32_t kLoopback = 24, kEthernet = 6, kWireless = 71, kTunnel = 131;
    const std::vector<std::uint8_t> wired{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const std::vector<std::uint8_t> radio{0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5};
    const std::vector<std::uint8_t> loop{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    struct Case {
        const char* name;
        std::vector<NetworkInterfaceEntry> interfaces;
        std::string expected;
    } cases[] = {
        {"first suitable in listing order", {{kWireless, radio}, {kEthernet, wired}}, "a0:b1:c2:d3:e4:f5"},
        {"loopback skipped even with an address", {{kLoopback, loop}, {kEthernet, wired}}, "00:11:22:33:44:55"},
        {"interface without an address skipped", {{kTunnel, {}}, {kEthernet, wired}}, "00:11:22:33:44:55"},
        {"only loopback", {{kLoopback, loop}}, ""},
        {"only loopback and address-less", {{kLoopback, {}}, {kTunnel, {}}}, ""},
        {"no interfaces", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseHardwareAddress(c.interfaces), c.expected) << c.name;
}

}  // namespace
}  // namespace tavorn
