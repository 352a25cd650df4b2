// The state decoder meets bytes that passed their checksum, which a crafted file can
// always arrange: it must refuse every malformed form without reading out of bounds.
#include "sdk/store/kvfile/kv_layout.h"

#include <gtest/gtest.h>

namespace tavorn::kv::layout {
namespace {

std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

TEST(KvLayoutTest, EveryCutOfAValidStateIsRefused) {
    const State state{{"a", {{"k", "v"}, {std::string("\0", 1), ""}}}, {"", {}}, {"b", {{"", std::string(300, 'x')}}}};
    const std::string bytes = EncodeState(state);
    ASSERT_EQ(DecodeState(bytes), state);
    for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(DecodeState(bytes.substr(0, n))) << n;
    EXPECT_FALSE(DecodeState(bytes + '\0')) << "trailing bytes";
}

TEST(KvLayoutTest, CraftedStatesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"huge bucket count", U32(0xFFFFFFFF)},
        {"huge entry count", U32(1) + U32(1) + "a" + U32(0x7FFFFFFF)},
        {"name longer than the rest", U32(1) + U32(0xFFFFFFF0) + "abc"},
        {"value longer than the rest", U32(1) + U32(1) + "a" + U32(1) + U32(1) + "k" + U32(100) + "short"},
        {"same bucket twice", U32(2) + U32(1) + "a" + U32(0) + U32(1) + "a" + U32(0)},
        {"same key twice", U32(1) + U32(1) + "a" + U32(2) + U32(1) + "k" + U32(0) + U32(1) + "k" + U32(0)},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeState(c.bytes)) << c.name;
}

TEST(KvLayoutTest, SlotHeadersAreTiedToTheirPlace) {
    const std::string slot = EncodeSlot(1, 0, 7, "payload");
    auto head = DecodeSlotHeader(slot, 1, 0);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->sequence, 7u);
    EXPECT_EQ(head->payload_size, 7u);
    EXPECT_EQ(head->payload_crc, Crc32c("payload"));
    // A copy of a good slot found at another place is not taken for that place's slot.
    EXPECT_FALSE(DecodeSlotHeader(slot, 1, 1));
    EXPECT_FALSE(DecodeSlotHeader(slot, 0, 0));
    // The areas never overlap and each begins on a page.
    std::uint64_t end = kPageSize;
    for (int g = 0; g <= kMaxGeneration; ++g)
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(SlotOffset(g, k), end) << g << "/" << k;
            end += SlotCapacity(g);
        }
    EXPECT_EQ(GenerationFor(kPageSize - kSlotHeaderSize), 0);
    EXPECT_EQ(GenerationFor(kPageSize - kSlotHeaderSize + 1), 1);
    EXPECT_FALSE(GenerationFor(SlotCapacity(kMaxGeneration)));
}

TEST(KvLayoutTest, Crc32cMatchesTheStandardCheckValue) { EXPECT_EQ(Crc32c("123456789"), 0xE3069283u); }

}  // namespace
}  // namespace tavorn::kv::layout
