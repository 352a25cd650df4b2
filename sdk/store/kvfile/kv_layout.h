#pragma once
// The on-disk form of the key/value file.
//
// All integers are little-endian. The file is a header page and slot areas:
//
//   offset 0, 4096 bytes: header page, written once when the file is made
//     0  8  magic "TAVORNKV"
//     8  4  format version (1)
//     12 4  page size (4096)
//     16 12 zero
//     28 4  CRC-32C of bytes 0..27
//     the rest of the page is zero and never read
//
//   slot areas: generation g (0..kMaxGeneration) holds two slots of
//   4096 << g bytes each; generation g starts at 4096 + 2 * 4096 * (2^g - 1)
//   and its slot k (0 or 1) at that start + k * (4096 << g).
//     slot header, 40 bytes:
//       0  4  magic "KVSL"
//       4  4  slot index (2 * g + k), so a slot copied elsewhere is not taken
//       8  8  sequence number (>= 1, grows by one per commit)
//       16 4  payload length
//       20 4  CRC-32C of the payload
//       24 12 zero
//       36 4  CRC-32C of bytes 0..35
//     payload: the whole state
//       u32 bucket count, then per bucket in name order:
//         u32 name length, name, u32 entry count, then per entry in key order:
//           u32 key length, key, u32 value length, value
//
// The current state is the valid slot (both checksums right, payload well formed)
// with the highest sequence number. A commit writes the whole new state, with the
// next sequence number, into a slot other than the current one: the other slot of
// the generation that fits it. The current slot is never written, so a commit cut
// short at any byte leaves the old state readable, and the file only grows when
// the state outgrows every generation used so far. A commit that removes a key then,
// with the new slot durable, writes a second copy of the new state (next sequence
// number) over the other slot of its generation and zeroes every other byte of the
// slot areas, so no older copy of a removed value stays in the file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavorn::kv::layout {

using BucketMap = std::map<std::string, std::string, std::less<>>;
using State = std::map<std::string, BucketMap, std::less<>>;

inline constexpr std::uint64_t kPageSize = 4096;
inline constexpr std::size_t kFileHeaderSize = 32;
inline constexpr std::size_t kSlotHeaderSize = 40;
inline constexpr int kMaxGeneration = 16;  // slots of up to 256 MiB

std::uint32_t Crc32c(std::string_view bytes, std::uint32_t crc = 0);

std::uint64_t SlotCapacity(int generation);
std::uint64_t SlotOffset(int generation, int slot);
// The smallest generation whose slots hold a payload of this size, or nullopt.
std::optional<int> GenerationFor(std::size_t payload_size);

std::string EncodeFileHeader();
bool FileHeaderValid(std::string_view bytes);

struct SlotHeader {
    std::uint32_t index = 0;
    std::uint64_t sequence = 0;
    std::uint32_t payload_size = 0;
    std::uint32_t payload_crc = 0;
};

// Slot header followed by the payload.
std::string EncodeSlot(int generation, int slot, std::uint64_t sequence, std::string_view payload);
// The header when its magic and checksum are right and it belongs at (generation, slot).
std::optional<SlotHeader> DecodeSlotHeader(std::string_view bytes, int generation, int slot);

std::string EncodeState(const State& state);
// nullopt when the bytes are not exactly one well-formed state.
std::optional<State> DecodeState(std::string_view bytes);

}  // namespace tavorn::kv::layout
