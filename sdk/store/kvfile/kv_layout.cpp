#include "sdk/store/kvfile/kv_layout.h"

#include <array>
#include <cstring>

namespace tavorn::kv::layout {
namespace {

constexpr char kFileMagic[8] = {'T', 'A', 'V', 'O', 'R', 'N', 'K', 'V'};
constexpr char kSlotMagic[4] = {'K', 'V', 'S', 'L'};
constexpr std::uint32_t kFormatVersion = 1;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t GetU32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint64_t GetU64(std::string_view b, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
bool AllZero(std::string_view b) {
    for (char c : b)
        if (c != 0) return false;
    return true;
}

// Reads the state's fields in order and refuses anything past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool U32(std::uint32_t* v) {
        if (bytes_.size() - at_ < 4) return false;
        *v = GetU32(bytes_, at_);
        at_ += 4;
        return true;
    }
    bool Bytes(std::string* out) {
        std::uint32_t n = 0;
        if (!U32(&n) || bytes_.size() - at_ < n) return false;
        out->assign(bytes_.substr(at_, n));
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::uint32_t Crc32c(std::string_view bytes, std::uint32_t crc) {
    crc = ~crc;
    for (unsigned char c : bytes) crc = kCrcTable[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint64_t SlotCapacity(int generation) { return kPageSize << generation; }

std::uint64_t SlotOffset(int generation, int slot) {
    const std::uint64_t start = kPageSize + 2 * kPageSize * ((std::uint64_t{1} << generation) - 1);
    return start + static_cast<std::uint64_t>(slot) * SlotCapacity(generation);
}

std::optional<int> GenerationFor(std::size_t payload_size) {
    for (int g = 0; g <= kMaxGeneration; ++g)
        if (kSlotHeaderSize + payload_size <= SlotCapacity(g)) return g;
    return std::nullopt;
}

std::string EncodeFileHeader() {
    std::string h(kFileMagic, sizeof kFileMagic);
    PutU32(h, kFormatVersion);
    PutU32(h, static_cast<std::uint32_t>(kPageSize));
    h.append(12, '\0');
    PutU32(h, Crc32c(h));
    return h;
}

bool FileHeaderValid(std::string_view bytes) {
    if (bytes.size() < kFileHeaderSize) return false;
    bytes = bytes.substr(0, kFileHeaderSize);
    return std::memcmp(bytes.data(), kFileMagic, sizeof kFileMagic) == 0 && GetU32(bytes, 8) == kFormatVersion &&
           GetU32(bytes, 12) == kPageSize && AllZero(bytes.substr(16, 12)) &&
           GetU32(bytes, 28) == Crc32c(bytes.substr(0, 28));
}

std::string EncodeSlot(int generation, int slot, std::uint64_t sequence, std::string_view payload) {
    std::string s(kSlotMagic, sizeof kSlotMagic);
    PutU32(s, static_cast<std::uint32_t>(2 * generation + slot));
    PutU64(s, sequence);
    PutU32(s, static_cast<std::uint32_t>(payload.size()));
    PutU32(s, Crc32c(payload));
    s.append(12, '\0');
    PutU32(s, Crc32c(s));
    s.append(payload);
    return s;
}

std::optional<SlotHeader> DecodeSlotHeader(std::string_view bytes, int generation, int slot) {
    if (bytes.size() < kSlotHeaderSize) return std::nullopt;
    bytes = bytes.substr(0, kSlotHeaderSize);
    if (std::memcmp(bytes.data(), kSlotMagic, sizeof kSlotMagic) != 0 || !AllZero(bytes.substr(24, 12)) ||
        GetU32(bytes, 36) != Crc32c(bytes.substr(0, 36)))
        return std::nullopt;
    SlotHeader h;
    h.index = GetU32(bytes, 4);
    h.sequence = GetU64(bytes, 8);
    h.payload_size = GetU32(bytes, 16);
    h.payload_crc = GetU32(bytes, 20);
    if (h.index != static_cast<std::uint32_t>(2 * generation + slot) || h.sequence == 0 ||
        kSlotHeaderSize + h.payload_size > SlotCapacity(generation))
        return std::nullopt;
    return h;
}

std::string EncodeState(const State& state) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(state.size()));
    for (const auto& [name, bucket] : state) {
        PutU32(out, static_cast<std::uint32_t>(name.size()));
        out += name;
        PutU32(out, static_cast<std::uint32_t>(bucket.size()));
        for (const auto& [key, value] : bucket) {
            PutU32(out, static_cast<std::uint32_t>(key.size()));
            out += key;
            PutU32(out, static_cast<std::uint32_t>(value.size()));
            out += value;
        }
    }
    return out;
}

std::optional<State> DecodeState(std::string_view bytes) {
    Reader r(bytes);
    State state;
    std::uint32_t buckets = 0;
    if (!r.U32(&buckets) || buckets > r.Left() / 8) return std::nullopt;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        std::string name;
        std::uint32_t entries = 0;
        if (!r.Bytes(&name) || !r.U32(&entries)) return std::nullopt;
        // Each entry takes at least 8 bytes; a larger count cannot be real.
        if (entries > r.Left() / 8) return std::nullopt;
        auto [it, fresh] = state.try_emplace(std::move(name));
        if (!fresh) return std::nullopt;
        for (std::uint32_t e = 0; e < entries; ++e) {
            std::string key, value;
            if (!r.Bytes(&key) || !r.Bytes(&value)) return std::nullopt;
            if (!it->second.try_emplace(std::move(key), std::move(value)).second) return std::nullopt;
        }
    }
    if (!r.AtEnd()) return std::nullopt;
    return state;
}

}  // namespace tavorn::kv::layout
