// The body cipher against the CFB128 vectors of NIST SP 800-38A, and the
// Protocol.ini settings it is built from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "framework/net/AesCipher.h"
#include "tests/framework/net/RawCfb.h"
#include "tests/framework/net/WireBytes.h"

namespace {

// Checks AesCipher against published vectors and a plain CFB stream, then the parsing and loading
// of its settings. The settings supply the IV and a 32-byte default key. SetKey puts another key
// in place until ResetKey or Reset brings the default back, but each Encrypt or Decrypt call
// starts again from the IV. Tests therefore reuse one cipher for many bodies without resetting it
// between them.
const char* kNistIv = "000102030405060708090a0b0c0d0e0f";
const char* kNistPlain = "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51";
const char* kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";

// EXPECT is used because ASSERT returns without a value, which a function returning settings
// cannot do.
ProtocolSettings NistSettings() {
    ProtocolSettings s;
    std::string error;
    EXPECT_TRUE(ParseProtocolSettings(kKey256, kNistIv, &s, &error)) << error;
    return s;
}

// CFB adds no padding, so the output is exactly as long as the input.
Bytes EncryptWith(AesCipher& cipher, const Bytes& plain) {
    Bytes out(plain.size());
    cipher.Encrypt(plain.data(), out.data(), plain.size());
    return out;
}

TEST(AesCipherTest, NistVectorsForEveryKeyLength) {
    struct Case {
        const char* key;
        const char* cipherText;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "3b3fd92eb72dad20333449f8e83cfb4a c8a64537a0b3a93fcde3cdad9f1ce58b"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "cdc80d6fddf18cab34c25909c99a4174 67ce7f7f81173621961a2b70171d3d7a"},
        {kKey256, "dc7e84bfda79164b7ecd8486985d3860 39ffed143b28b1c832113c6331e5407b"},
    };
    // One cipher takes the three key lengths in turn, so nothing of a longer or shorter earlier
    // key may linger.
    AesCipher cipher(NistSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = Hex(c.key);
        ASSERT_TRUE(cipher.SetKey(key.data(), static_cast<uint16_t>(key.size())));
        EXPECT_EQ(key.size(), cipher.KeyLength());
        EXPECT_EQ(ToHex(Hex(c.cipherText)), ToHex(EncryptWith(cipher, Hex(kNistPlain))));
        Bytes back = Hex(c.cipherText);
        cipher.Decrypt(back.data(), back.data(), back.size());  // in place, as the blocks are
        EXPECT_EQ(ToHex(Hex(kNistPlain)), ToHex(back));
    }
}

TEST(AesCipherTest, DefaultKeyIsThe32ByteSetting) {
    AesCipher cipher(NistSettings());
    EXPECT_EQ(32, cipher.KeyLength());
    const Bytes plain = Hex(kNistPlain);
    // The first CFB block depends only on the key, the IV and its own plain text, so 16 bytes give
    // the first half of the 32-byte vector.
    const Bytes first16(plain.begin(), plain.begin() + 16);
    EXPECT_EQ(ToHex(Hex("dc7e84bfda79164b7ecd8486985d3860")), ToHex(EncryptWith(cipher, first16)));

    const Bytes key16 = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    ASSERT_TRUE(cipher.SetKey(key16.data(), 16));
    cipher.ResetKey();
    EXPECT_EQ(32, cipher.KeyLength());
    EXPECT_EQ(ToHex(Hex("dc7e84bfda79164b7ecd8486985d3860")), ToHex(EncryptWith(cipher, first16)));
    // The short key is set again so that Reset, like ResetKey above, has something to undo.
    ASSERT_TRUE(cipher.SetKey(key16.data(), 16));
    cipher.Reset();
    EXPECT_EQ(ToHex(Hex("dc7e84bfda79164b7ecd8486985d3860")), ToHex(EncryptWith(cipher, first16)));
}

TEST(AesCipherTest, WrongKeyLengthsKeepTheCurrentKey) {
    AesCipher cipher(NistSettings());
    const Bytes plain = Hex("00112233445566778899");
    const Bytes before = EncryptWith(cipher, plain);
    // Forty bytes cover the longest length tried, 33, so a cipher that did read the key would stay
    // inside the buffer.
    const Bytes junk(40, 0x77);
    for (uint16_t length : {0, 1, 15, 17, 20, 31, 33}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(cipher.SetKey(junk.data(), length));
        EXPECT_EQ(32, cipher.KeyLength());
        // Equal output shows that the key itself was kept, not just its reported length.
        EXPECT_EQ(ToHex(before), ToHex(EncryptWith(cipher, plain)));
    }
}

TEST(AesCipherTest, EveryBodyIsAnIndependentStream) {
    AesCipher cipher(NistSettings());
    // Odd lengths leave a CFB stream mid-block; the next body must still
    // start at the IV with offset 0.
    for (size_t length : {0, 1, 5, 16, 17, 200}) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7);
        const Bytes once = EncryptWith(cipher, plain);
        EXPECT_EQ(ToHex(once), ToHex(EncryptWith(cipher, plain)));
        Bytes back = once;
        cipher.Decrypt(back.data(), back.data(), back.size());
        // A call of length 0 must write nothing, or the comparison below would fail.
        cipher.Decrypt(once.data(), back.data(), 0);
        EXPECT_EQ(ToHex(plain), ToHex(back));
    }
}

// Deciphering works in stretches of blocks: bodies that end inside a block,
// on a block, and on either side of a stretch's end must all read back as
// OpenSSL's own CFB stream deciphers them, in place or into another buffer.
TEST(AesCipherTest, DeciphersAsOneCfbStreamAtEveryLength) {
    const Bytes iv = Hex(kNistIv);
    AesCipher cipher(NistSettings());
    for (size_t keyLength : {16, 24, 32}) {
        Bytes key(keyLength);
        for (size_t i = 0; i < keyLength; ++i) key[i] = static_cast<uint8_t>(i * 29 + 3);
        ASSERT_TRUE(cipher.SetKey(key.data(), static_cast<uint16_t>(keyLength)));
        // The lengths crowd around 4096: 4080 is one block less, 4112 one block more, and 4095 and
        // 4097 miss it by a byte. 9000 ends 8 bytes into a block.
        for (size_t length : {1, 15, 16, 17, 200, 4080, 4095, 4096, 4097, 4112, 8192, 9000}) {
            SCOPED_TRACE(testing::Message() << "key " << keyLength << " length " << length);
            Bytes cipherText(length);
            // Any bytes will do as cipher text, since CFB has no padding or checksum that could
            // reject them.
            for (size_t i = 0; i < length; ++i) cipherText[i] = static_cast<uint8_t>(i * 131 + 7);
            const Bytes expected = RawCfb(key, iv, cipherText, false);
            Bytes apart(length);
            cipher.Decrypt(cipherText.data(), apart.data(), length);
            EXPECT_EQ(expected, apart);
            // Each block is deciphered with the cipher text of the block before it, which working
            // in place overwrites. That block has to be saved first, also across a stretch: byte
            // 4096 needs bytes 4080 to 4095 as they were.
            Bytes inPlace = cipherText;
            cipher.Decrypt(inPlace.data(), inPlace.data(), length);
            EXPECT_EQ(expected, inPlace);
        }
    }
}

TEST(AesCipherTest, ConstructionSeedsTheCGeneratorWithTheTime) {
    // rand() after srand(1) is the sequence of a process nobody seeded; a
    // cipher made afterwards must have moved the generator to another seed.
    auto firstDraws = [] {
        std::vector<int> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(std::rand());
        return draws;
    };
    std::srand(1);
    const std::vector<int> unseeded = firstDraws();
    // Winds the generator back, so that without a new seed from the constructor the same four
    // numbers would come again.
    std::srand(1);
    AesCipher cipher(NistSettings());
    EXPECT_NE(unseeded, firstDraws());
}

TEST(ProtocolSettingsTest, ParseRefusesMalformedValuesWithoutShowingThem) {
    const std::string goodKey(64, 'a'), goodIv(32, 'B');
    // The bad rows are a key too short, too long or with a non-hex digit, and an IV one digit
    // short or ending in a space. With both empty, the key is the one reported.
    struct Case {
        std::string key, iv;
        const char* names;  // the key the message must name, or null when valid
    } cases[] = {
        {goodKey, goodIv, nullptr},
        {std::string(62, 'a'), goodIv, "Key"},
        {goodKey + "aa", goodIv, "Key"},
        {std::string(63, 'a') + "g", goodIv, "Key"},
        {goodKey, std::string(31, 'B'), "IV"},
        {goodKey, std::string(31, 'B') + " ", "IV"},
        {"", "", "Key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "/" + c.iv);
        ProtocolSettings s;
        std::string error;
        const bool ok = ParseProtocolSettings(c.key, c.iv, &s, &error);
        if (!c.names) {
            EXPECT_TRUE(ok) << error;
            // The last key byte shows that the 64 digits filled the whole array; the IV's capital
            // digits are accepted too.
            EXPECT_EQ(0xAA, s.key[31]);
            EXPECT_EQ(0xBB, s.iv[0]);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(std::string::npos, error.find(std::string("[V10] ") + c.names)) << error;
        // An empty key must skip this check: searching for an empty string succeeds at position 0
        // and would look like a leak.
        if (c.key.size() > 8) {
            EXPECT_EQ(std::string::npos, error.find(c.key.substr(0, 8)));
        }
    }
}

TEST(ProtocolSettingsTest, LoadsTheV10Section) {
    // A writable array, because mkstemp replaces the X characters in place.
    char path[] = "/tmp/protocol-ini-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is loaded. The Key under [Other] must not be taken for the one under [V10].
        std::ofstream(path) << "[Other]\nKey=00\n[V10]\nKey=" << kKey256 << "\nIV=" << kNistIv
                            << "\n";
    }
    ProtocolSettings s;
    std::string error;
    EXPECT_TRUE(LoadProtocolSettings(path, &s, &error)) << error;
    EXPECT_EQ(0x60, s.key[0]);
    EXPECT_EQ(0x0F, s.iv[15]);

    { std::ofstream(path) << "[V10]\nKey=" << kKey256 << "\n"; }
    // Reopening the file truncated it, so the earlier IV is gone and the load must fail although s
    // still holds the old values.
    EXPECT_FALSE(LoadProtocolSettings(path, &s, &error));
    EXPECT_NE(std::string::npos, error.find("IV")) << error;
    std::remove(path);
    // With the file removed, the message has to name the path.
    EXPECT_FALSE(LoadProtocolSettings(path, &s, &error));
    EXPECT_NE(std::string::npos, error.find(path)) << error;
}

}  // namespace
