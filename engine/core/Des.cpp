/*
 * Enciphers and deciphers buffers with DES, or with two-key triple DES for longer keys, and
 * unseals a built-in notice for the log with it. DesCrypt turns the key into round-key schedules,
 * then takes each 8-byte block on its own: LoadBlock brings it into the standard bit order,
 * CryptBlock runs the sixteen rounds and StoreBlock turns the result back. Keys and data go
 * through the same bit reversal, so a standard DES routine gives the same bytes only if its key,
 * input and output are reversed likewise. No state is kept between calls.
 */
#include "engine/core/Des.h"

#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"

namespace {

// FIPS 46 tables; entries count bits from 1 at the most significant end.
constexpr uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t kFinalPermutation[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
constexpr uint8_t kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr uint8_t kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                      26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                      3,  9, 19, 13, 30, 6,  22, 11, 4,  25};
// Positions 8, 16 and so on up to 64 are absent, so one bit of each key byte has no effect. As
// LoadBlock reverses the bytes, that is the top bit of the byte the caller passed.
constexpr uint8_t kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                          10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                          63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                          14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, a full turn, so after the last round both key halves are back where
// they started.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of `in` (inBits wide) by a table into a value of `count` bits.
template <size_t N>
uint64_t Permute(uint64_t in, const uint8_t (&table)[N], int inBits) {
    // Position p is read with a shift of inBits - p: of 64 bits, position 58 needs a shift of 6. A
    // table may repeat or omit positions, which is how kExpansion widens 32 bits to 48.
    uint64_t out = 0;
    for (uint8_t position : table) out = (out << 1) | ((in >> (inBits - position)) & 1);
    return out;
}

struct KeySchedule {
    uint64_t round[16];
};

KeySchedule MakeSchedule(uint64_t key) {
    KeySchedule schedule;
    uint64_t permuted = Permute(key, kPermutedChoice1, 64);
    uint32_t c = static_cast<uint32_t>(permuted >> 28) & 0x0FFFFFFF;
    uint32_t d = static_cast<uint32_t>(permuted) & 0x0FFFFFFF;
    for (int i = 0; i < 16; ++i) {
        // A rotation within 28 bits: what leaves at the top comes back through the right shift,
        // and the mask clears the copies above bit 27. Each round rotates the result of the one
        // before.
        c = ((c << kShifts[i]) | (c >> (28 - kShifts[i]))) & 0x0FFFFFFF;
        d = ((d << kShifts[i]) | (d >> (28 - kShifts[i]))) & 0x0FFFFFFF;
        schedule.round[i] = Permute((uint64_t{c} << 28) | d, kPermutedChoice2, 56);
    }
    return schedule;
}

uint32_t Feistel(uint32_t half, uint64_t roundKey) {
    uint64_t mixed = Permute(half, kExpansion, 32) ^ roundKey;
    uint32_t substituted = 0;
    for (int box = 0; box < 8; ++box) {
        unsigned six = static_cast<unsigned>(mixed >> (42 - 6 * box)) & 0x3F;
        // The outer two bits choose the row and the inner four the column: 100101 gives row 3,
        // column 2, so entry 50, which is 8 in the first box.
        unsigned row = ((six & 0x20) >> 4) | (six & 1);
        unsigned column = (six >> 1) & 0x0F;
        substituted = (substituted << 4) | kSBoxes[box][row * 16 + column];
    }
    return static_cast<uint32_t>(Permute(substituted, kPermutation, 32));
}

// Deciphering is the same network with the round keys taken from 15 down to 0.
uint64_t CryptBlock(uint64_t block, const KeySchedule& schedule, bool decrypt) {
    uint64_t permuted = Permute(block, kInitialPermutation, 64);
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    for (int i = 0; i < 16; ++i) {
        uint32_t next = left ^ Feistel(right, schedule.round[decrypt ? 15 - i : i]);
        left = right;
        right = next;
    }
    // The halves are joined swapped, undoing the last round's exchange; without this the same loop
    // could not decipher.
    return Permute((uint64_t{right} << 32) | left, kFinalPermutation, 64);
}

// Swaps nibbles, then pairs, then single bits: 0x01 becomes 0x10, then 0x40 and finally 0x80.
uint8_t ReverseBits(uint8_t byte) {
    byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

// Our bit order (least significant bit of each byte first) as the standard
// order: every byte reversed, first byte at the top.
uint64_t LoadBlock(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | ReverseBits(bytes[i]);
    return value;
}

void StoreBlock(uint64_t value, uint8_t* bytes) {
    // The first byte sits at the top of the value, so the bytes come off the low end last to
    // first.
    for (int i = 7; i >= 0; --i) {
        bytes[i] = ReverseBits(static_cast<uint8_t>(value));
        value >>= 8;
    }
}

// The notice, enciphered with kNoticeKey in two-key mode.
constexpr char kNoticeKey[] = "CardClientEngine";
constexpr uint8_t kSealedNotice[144] = {
    0xA0, 0x22, 0x57, 0x5D, 0x1E, 0x97, 0x91, 0x74, 0x1D, 0x5C, 0xC3, 0x4A, 0xBD, 0x64, 0xE3, 0xAA,
    0x6C, 0x9A, 0x50, 0x13, 0x39, 0x6F, 0x3B, 0x4A, 0x4B, 0x17, 0xA5, 0x69, 0x82, 0x4B, 0x19, 0x27,
    0x49, 0xE2, 0xF1, 0x4A, 0xAD, 0x51, 0x4C, 0xAE, 0xF6, 0x1F, 0xA1, 0x21, 0xD1, 0x03, 0xCC, 0xB5,
    0x4F, 0x44, 0x4C, 0x40, 0x37, 0x9B, 0xCE, 0x7D, 0x04, 0x54, 0x7B, 0x2C, 0x43, 0x7C, 0xC2, 0xF9,
    0x57, 0x88, 0x63, 0x55, 0x38, 0x59, 0x0E, 0x7F, 0x75, 0x79, 0xB8, 0x16, 0x56, 0x5F, 0x11, 0xBF,
    0x9D, 0x86, 0xB4, 0xB2, 0xD5, 0x7E, 0x63, 0x89, 0x53, 0x4F, 0x01, 0x81, 0xBA, 0x36, 0x2F, 0xB1,
    0x4C, 0xCE, 0x7B, 0xB5, 0x24, 0x59, 0x02, 0xE5, 0xCD, 0xA8, 0x8D, 0xAA, 0x38, 0x66, 0xE1, 0x15,
    0x8F, 0xE1, 0xA8, 0x5D, 0x93, 0xE9, 0x19, 0x84, 0xFD, 0x44, 0x6C, 0x1D, 0x11, 0x54, 0x25, 0x77,
    0xB0, 0x5E, 0xF6, 0x5C, 0x18, 0x8E, 0x3A, 0x85, 0x21, 0x51, 0x19, 0x06, 0xF3, 0x60, 0x04, 0xA1,
};

}  // namespace

// Returns false, with out untouched, for a null pointer or a length that is not a positive
// multiple of 8; nothing is padded. Each block is read whole before it is written, so out may be
// the same buffer as in.
bool DesCrypt(void* out, const void* in, int length, const void* key, int keyLength, int decrypt) {
    if (!out || !in || !key || length < 1 || length % 8 != 0) return false;
    // A short key is filled up with zeros and one over 16 bytes is cut; a negative length counts
    // as 0.
    uint8_t keyBytes[16] = {};
    std::memcpy(keyBytes, key,
                static_cast<size_t>(keyLength < 0    ? 0
                                    : keyLength > 16 ? 16
                                                     : keyLength));
    // Nine bytes are enough for two-key mode: the second key is then one byte and seven zeros.
    bool twoKeys = keyLength >= 9;
    KeySchedule first = MakeSchedule(LoadBlock(keyBytes));
    KeySchedule second = MakeSchedule(LoadBlock(keyBytes + 8));
    bool back = decrypt != 0;
    auto* to = static_cast<uint8_t*>(out);
    const auto* from = static_cast<const uint8_t*>(in);
    for (int offset = 0; offset < length; offset += 8) {
        uint64_t block = CryptBlock(LoadBlock(from + offset), first, back);
        if (twoKeys) {
            // Enciphering runs the first key forward, the second backward and the first forward
            // again; deciphering undoes these in reverse order. With equal keys the first two
            // passes cancel out, leaving single DES.
            block = CryptBlock(block, second, !back);
            block = CryptBlock(block, first, back);
        }
        StoreBlock(block, to + offset);
    }
    return true;
}

// The text is logged only under a caption; with a null or empty one nothing is written.
void LogEngineNotice(const char* caption) {
    uint8_t sealed[sizeof kSealedNotice];
    std::memcpy(sealed, kSealedNotice, sizeof sealed);
    // Zeroed and larger than the 144 sealed bytes, so the deciphered text is terminated even if it
    // fills them all.
    char notice[1024] = {};
    if (!DesCrypt(notice, sealed, sizeof sealed, kNoticeKey, 16, 1)) return;
    if (caption && *caption) WriteLog(LOG_INFO, "\n\n%s\n\n%s", caption, notice);
}
