#include <gtest/gtest.h>

#include <string>

#include "sdk/common/config/host_pattern.h"

namespace tavorn {
namespace {

TEST(HostPattern, AcceptsHostsAddressesPortsAndSchemes) {
    const char* accepted[] = {
        "localhost",
        "127.0.0.1",
        "127.0.0.1:8080",
        "0.0.0.0",
        "255.255.255.255:65535",
        "account.example.test",
        "Account.Example.TEST",
        "a-b.c-d.example:443",
        "x.io",
        "http://localhost:1234",
        "https://account.example.test",
        "HTTPS://account.example.test:8443",
        "1001.account.example.test",
        "localhost:1",
        "localhost:00080",
        "localhost:9999",
        "localhost:10000",
        "localhost:59999",
        "localhost:64999",
        "localhost:65499",
        "localhost:65529",
    };
    for (const char* h : accepted) EXPECT_TRUE(MatchesHostPattern(h)) << h;
}

TEST(HostPattern, RejectsAnythingBeyondSchemeHostAndPort) {
    const char* rejected[] = {
        "https://example.test/",
        "https://example.test/path",
        "example.test?x=1",
        "example.test#frag",
        "user@example.test",
        "https://user:pw@example.test",
        "example .test",
        " example.test",
        "example.test ",
        "example.test\n",
        "ftp://example.test",
        "https://",
        "https:/example.test",
        "//example.test",
        "example.test:",
        "example.test:abc",
        "example.test:123456",
        "example.test:0",
        "example.test:00000",
        "example.test:65536",
        "example.test:65540",
        "example.test:65600",
        "example.test:66000",
        "example.test:70000",
        "example.test:99999",
        "example.test:000001",
        "-example.test",
        "example-.test",
        "example..test",
        "example.test.",
        "exa_mple.test",
        "256.0.0.1",
        "1.2.3.4.5",
        "1.2.3",
        "[::1]",
        "example.test\\evil",
        "example.test;rm",
    };
    for (const char* h : rejected) EXPECT_FALSE(MatchesHostPattern(h)) << h;
}

TEST(HostPattern, LongLabelsAreBounded) {
    EXPECT_TRUE(MatchesHostPattern(std::string(63, 'a') + ".test"));
    EXPECT_FALSE(MatchesHostPattern(std::string(64, 'a') + ".test"));
    // A full-length name with scheme and port still matches.
    std::string name;
    for (int i = 0; i < 3; ++i) name += std::string(63, 'a') + ".";
    name += std::string(61, 'b');
    ASSERT_EQ(name.size(), 253u);
    EXPECT_TRUE(MatchesHostPattern("https://" + name + ":65535"));
}

TEST(HostPattern, HugeInputIsRefusedWithoutExhaustingTheStack) {
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += "a.";
    huge += "test";
    EXPECT_FALSE(MatchesHostPattern(huge));
}

// The application id becomes the first label of the production hosts.
TEST(HostLabel, OnlyLettersDigitsAndInnerHyphens) {
    const struct {
        const char* text;
        bool label;
    } cases[] = {
        {"1001", true},           {"a", true},          {"Game-01", true},      {"x1-y2-z3", true},
        {"", false},              {"-1001", false},     {"1001-", false},       {"-", false},
        {"evil.example#", false}, {"a.b", false},       {"1001.", false},       {"a_b", false},
        {"a b", false},           {"a:80", false},      {"a/b", false},         {"a@b", false},
        {"a%2e", false},          {"\xc3\xb1", false}, {"a\x01", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHostLabel(c.text), c.label) << c.text;
    EXPECT_TRUE(IsHostLabel(std::string(63, '7')));
    EXPECT_FALSE(IsHostLabel(std::string(64, '7')));
}

}  // namespace
}  // namespace tavorn
