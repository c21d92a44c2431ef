// ZipCrypto: the traditional PKWARE zip encryption (the "ZipCrypto" of
// zip tools), a byte stream cipher keyed by a password.
//
// Debian's minizip is built without its encryption code (it flags entries
// as encrypted but neither encrypts nor decrypts), so the packs decrypt
// entries here and hand minizip only the raw bytes.
//
// An encrypted entry begins with a 12-byte header; after decryption its
// last byte equals the top byte of the entry's CRC-32 (or of its DOS time
// when the entry has a data descriptor), a first check of the password.
#pragma once

#include <cstddef>
#include <cstdint>

class ZipCrypto {
public:
    static constexpr size_t HEADER_SIZE = 12;

    explicit ZipCrypto(const char* password);
    void Decrypt(uint8_t* bytes, size_t count);
    void Encrypt(uint8_t* bytes, size_t count);

private:
    uint8_t KeyStreamByte() const;
    void UpdateKeys(uint8_t plain);

    uint32_t m_keys[3];
};
