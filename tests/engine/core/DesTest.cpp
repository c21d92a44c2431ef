/*
 * Checks DesCrypt against a fixed vector, against OpenSSL on random data, and against itself for
 * odd key lengths, in-place use and refused arguments. The two sides number bits differently, so a
 * comparison reverses the data and each key half, runs the oracle in standard order and reverses
 * its output back. The last test leaves the cipher and reads the engine notice from a captured
 * log. The tests share helpers but no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Des.h"

// The DES_* calls are deprecated in OpenSSL 3 but still the plainest
// reference for single blocks; they serve only as the oracle here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/des.h>

#include "tests/support/LogLines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Moves bit i to bit 7 - i, so 0x13 becomes 0xC8. Doing it twice gives the first value back, which
// is why one helper converts in both directions.
uint8_t Reverse(uint8_t byte) {
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i) out = static_cast<uint8_t>(out | (((byte >> i) & 1) << (7 - i)));
    return out;
}

// Our bit order is a standard DES's with every byte's bits reversed.
Bytes Reversed(Bytes bytes) {
    for (uint8_t& b : bytes) b = Reverse(b);
    return bytes;
}

// Takes two digits per byte. The bound i + 1 drops a last unpaired digit, and std::stoi throws on
// a pair that does not start as a number.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes Crypt(const Bytes& in, const Bytes& key, int decrypt) {
    // The 0xEE fill makes bytes that DesCrypt leaves unwritten show up as a mismatch. A refused
    // call is recorded as a failure, but the filled buffer still goes back to the caller.
    Bytes out(in.size(), 0xEE);
    EXPECT_TRUE(DesCrypt(out.data(), in.data(), static_cast<int>(in.size()), key.data(),
                         static_cast<int>(key.size()), decrypt));
    return out;
}

// OpenSSL's ECB over whole blocks, in standard bit order.
Bytes Oracle(const Bytes& in, const Bytes& key1, const Bytes* key2, bool decrypt) {
    // s2 and k2 stay uninitialised without a second key, so only the branches that test key2 may
    // read them.
    DES_key_schedule s1, s2;
    DES_cblock k1, k2;
    std::memcpy(k1, key1.data(), 8);
    // The unchecked call takes a key whatever its parity bits, which random and bit-reversed keys
    // seldom have right.
    DES_set_key_unchecked(&k1, &s1);
    if (key2) {
        std::memcpy(k2, key2->data(), 8);
        DES_set_key_unchecked(&k2, &s2);
    }
    Bytes out(in.size());
    // The input must be a multiple of 8 bytes, or the last memcpy would read past its end.
    for (size_t i = 0; i < in.size(); i += 8) {
        DES_cblock block, result;
        std::memcpy(block, in.data() + i, 8);
        if (key2) {
            // Giving s1 as both first and third schedule makes this two-key triple DES: encrypt
            // with key1, decrypt with key2, encrypt with key1.
            DES_ecb3_encrypt(&block, &result, &s1, &s2, &s1, decrypt ? DES_DECRYPT : DES_ENCRYPT);
        } else {
            DES_ecb_encrypt(&block, &result, &s1, decrypt ? DES_DECRYPT : DES_ENCRYPT);
        }
        std::memcpy(out.data() + i, result, 8);
    }
    return out;
}

TEST(DesTest, FipsVector) {
    // The three values are written in standard bit order, so each is reversed before it meets
    // DesCrypt.
    Bytes key = Reversed(Hex("133457799BBCDFF1"));
    Bytes plain = Reversed(Hex("0123456789ABCDEF"));
    Bytes cipher = Reversed(Hex("85E813540F0AB405"));
    EXPECT_EQ(Crypt(plain, key, 0), cipher);
    EXPECT_EQ(Crypt(cipher, key, 1), plain);
}

TEST(DesTest, MatchesOpenSslOnRandomBlocks) {
    // The fixed seed repeats the same data on each run, so a failure can be found again by its
    // round number.
    std::mt19937 random(20261219);
    auto randomBytes = [&](size_t n) {
        Bytes bytes(n);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        return bytes;
    };
    for (int round = 0; round < 200; ++round) {
        // Lengths cycle through 8 to 40 bytes and odd rounds take a 16-byte key. As 5 and 2 share
        // no factor, ten rounds pair each length with both key sizes.
        Bytes data = randomBytes(8 * (1 + round % 5));
        Bytes key = randomBytes(round % 2 ? 16 : 8);
        Bytes k1 = Reversed(Bytes(key.begin(), key.begin() + 8));
        Bytes k2 = key.size() == 16 ? Reversed(Bytes(key.begin() + 8, key.end())) : Bytes();
        const Bytes* second = key.size() == 16 ? &k2 : nullptr;
        for (int decrypt : {0, 1}) {
            EXPECT_EQ(Crypt(data, key, decrypt),
                      Reversed(Oracle(Reversed(data), k1, second, decrypt)))
                << "round " << round << " decrypt " << decrypt;
        }
    }
}

TEST(DesTest, KeyLengthChoosesTheMode) {
    Bytes data = Hex("00112233445566778899AABBCCDDEEFF");
    Bytes key20 = Hex("0102030405060708090A0B0C0D0E0F1011121314");
    Bytes first8(key20.begin(), key20.begin() + 8);
    Bytes first16(key20.begin(), key20.begin() + 16);
    // Nine bytes is one more than a single key holds: the second key becomes 09 followed by seven
    // zeros.
    Bytes nine(key20.begin(), key20.begin() + 9);
    Bytes nineZeroPadded = nine;
    nineZeroPadded.resize(16, 0);
    Bytes second8(key20.begin() + 8, key20.begin() + 16);
    Bytes three(key20.begin(), key20.begin() + 3);
    Bytes threeZeroPadded = three;
    threeZeroPadded.resize(8, 0);

    Bytes k1 = Reversed(first8), k2 = Reversed(second8);
    EXPECT_EQ(Crypt(data, first8, 0), Reversed(Oracle(Reversed(data), k1, nullptr, false)));
    EXPECT_EQ(Crypt(data, first16, 0), Reversed(Oracle(Reversed(data), k1, &k2, false)));
    EXPECT_EQ(Crypt(data, key20, 0), Crypt(data, first16, 0));  // bytes past 16 are ignored
    EXPECT_EQ(Crypt(data, nine, 0), Crypt(data, nineZeroPadded, 0));
    // Shows that the ninth byte counts and the key is not cut back to eight.
    EXPECT_NE(Crypt(data, nine, 0), Crypt(data, first8, 0));
    EXPECT_EQ(Crypt(data, three, 0), Crypt(data, threeZeroPadded, 0));
}

TEST(DesTest, RoundTripsInPlace) {
    for (int blocks : {1, 2, 18}) {
        Bytes data(8 * blocks);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
        // The keys are 1, 8, 9 and 16 bytes long: a padded single key, a full one, a padded pair
        // and a full pair.
        for (const char* key : {"k", "8bytekey", "nine byte", "sixteen byte key"}) {
            Bytes work = data;
            int keyLength = static_cast<int>(std::strlen(key));
            ASSERT_TRUE(DesCrypt(work.data(), work.data(), static_cast<int>(work.size()), key,
                                 keyLength, 0));
            // Without this, a DesCrypt that changed nothing would pass the round trip.
            EXPECT_NE(work, data);
            // The flag 7 checks that a nonzero value other than 1 also decrypts.
            ASSERT_TRUE(DesCrypt(work.data(), work.data(), static_cast<int>(work.size()), key,
                                 keyLength, 7));
            EXPECT_EQ(work, data) << key << " " << blocks;
        }
    }
}

TEST(DesTest, RefusesBadArgumentsAndPartialBlocks) {
    uint8_t in[16] = {1, 2, 3};
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    const char* key = "8bytekey";
    EXPECT_FALSE(DesCrypt(nullptr, in, 8, key, 8, 0));
    EXPECT_FALSE(DesCrypt(out, nullptr, 8, key, 8, 0));
    EXPECT_FALSE(DesCrypt(out, in, 8, nullptr, 8, 0));
    EXPECT_FALSE(DesCrypt(out, in, 0, key, 8, 0));
    EXPECT_FALSE(DesCrypt(out, in, -8, key, 8, 0));
    EXPECT_FALSE(DesCrypt(out, in, 10, key, 8, 0));  // a partial block would run past the buffers
    // One look after all the refusals is enough, since out is filled once: not even the whole
    // first block of the 10-byte call may be written.
    for (uint8_t byte : out) EXPECT_EQ(byte, 0xEE);
}

TEST(DesTest, EngineNoticeIsLoggedOnlyWithACaption) {
    testsupport::ScopedEngineLog log("DesTest");
    LogEngineNotice(nullptr);
    LogEngineNotice("");
    EXPECT_TRUE(log.TakeNew().empty());
    LogEngineNotice("Engine");
    std::vector<std::string> lines = log.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    // The notice is one log entry although it contains line breaks.
    EXPECT_EQ(lines[0],
              "\n\nEngine\n\nCard client engine: software rendering with dirty rectangles, zip "
              "packs, XML "
              "resource lists, animation scripts, widgets, GBK glyph fonts.");
}

}  // namespace

#pragma GCC diagnostic pop
