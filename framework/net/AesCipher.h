// The V10 body cipher: AES-CFB128 over OpenSSL EVP. Every body is its own
// stream that starts at the fixed IV with offset 0, so equal plaintexts give
// equal ciphertexts; the server relies on that framing.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/net/ProtocolSettings.h"

class AesCipher {
public:
    // Also seeds the C library's generator (srand) with the current time.
    explicit AesCipher(const ProtocolSettings& settings);

    // Zeroes the key, then takes the default key (32 bytes).
    void Reset();
    // Accepts 16, 24 or 32 bytes; any other length keeps the current key.
    bool SetKey(const uint8_t* bytes, uint16_t length);
    void ResetKey();

    // In place is allowed (in == out).
    void Encrypt(const uint8_t* in, uint8_t* out, size_t length);
    void Decrypt(const uint8_t* in, uint8_t* out, size_t length);

    uint16_t KeyLength() const { return m_nKeyLength; }

private:
    struct CtxFree {
        void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    };
    using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

    void Rekey();

    // Deciphering runs a stretch of at most this many bytes at a time.
    static constexpr size_t kStretch = 4096;

    uint8_t m_key[32];
    uint16_t m_nKeyLength;
    uint8_t m_defaultKey[32];
    uint8_t m_iv[16];
    // The key schedule is built once per key, not once per body. Enciphering
    // restarts its CFB stream at the IV for each body; deciphering needs no
    // stream at all: each keystream block is the block cipher of the previous
    // ciphertext block (of the IV first), so the IV is copied in front of the
    // ciphertext and all blocks go through AES-ECB at once.
    CtxPtr m_encrypt;
    CtxPtr m_blocks;
    bool m_bScheduled = false;
    uint8_t m_stream[kStretch];
};
