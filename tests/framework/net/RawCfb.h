// AES-CFB128 straight from OpenSSL and V10 frames built by hand, so the wire
// tests do not check the client's bytes with the client's own cipher.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>

#include "tests/framework/net/WireBytes.h"

inline Bytes RawCfb(const Bytes& key, const Bytes& iv, const Bytes& data, bool encrypt) {
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cfb128()
                               : key.size() == 24 ? EVP_aes_192_cfb128()
                                                  : EVP_aes_256_cfb128();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(data.size());
    int n = 0;
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.data(), encrypt) == 1 &&
                    (data.empty() || EVP_CipherUpdate(ctx, out.data(), &n, data.data(),
                                                      static_cast<int>(data.size())) == 1);
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) throw std::runtime_error("EVP failed");
    return out;
}

// One frame: u16 length, u16 id, the body enciphered with key.
inline Bytes RawFrame(uint16_t id, const Bytes& plainBody, const Bytes& key, const Bytes& iv) {
    const Bytes body = RawCfb(key, iv, plainBody, true);
    Bytes frame = {static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8),
                   static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

struct OpenFrame {
    uint16_t id;
    Bytes body;  // deciphered
};

// Reads the header and deciphers the body of one whole frame; throws when
// the header does not match the frame's size.
inline OpenFrame OpenRawFrame(const Bytes& frame, const Bytes& key, const Bytes& iv) {
    if (frame.size() < 4) throw std::runtime_error("frame shorter than its header");
    const size_t length = frame[0] | (frame[1] << 8);
    if (frame.size() != 4 + length) throw std::runtime_error("frame length does not match");
    return {static_cast<uint16_t>(frame[2] | (frame[3] << 8)),
            RawCfb(key, iv, Bytes(frame.begin() + 4, frame.end()), false)};
}
