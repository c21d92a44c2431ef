#pragma once
// Game message payloads built byte by byte at given offsets, little-endian,
// as the game server lays them out.

#include <cstdint>
#include <cstring>
#include <vector>

namespace gametest {

struct Payload {
    explicit Payload(size_t size) : bytes(size, 0) {}
    Payload& I32(size_t offset, int32_t v) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    Payload& I64(size_t offset, int64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        return *this;
    }
    Payload& U16(size_t offset, uint16_t v) {
        bytes[offset] = static_cast<uint8_t>(v);
        bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
        return *this;
    }
    Payload& U8(size_t offset, uint8_t v) {
        bytes[offset] = v;
        return *this;
    }
    Payload& Text(size_t offset, const char* text) {
        std::memcpy(&bytes[offset], text, std::strlen(text));
        return *this;
    }
    // ids one after another from offset, 4 bytes each.
    Payload& Ids(size_t offset, std::initializer_list<int> ids) {
        size_t at = offset;
        for (int id : ids) {
            I32(at, id);
            at += 4;
        }
        return *this;
    }
    const void* data() const { return bytes.data(); }
    int size() const { return static_cast<int>(bytes.size()); }
    std::vector<uint8_t> bytes;
};

}  // namespace gametest
