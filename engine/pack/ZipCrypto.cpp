/*
 * Encrypts or decrypts bytes in place with three keys prepared from the password. Each byte is
 * XORed with one derived from the keys, which then advance by the plain byte, so an object serves
 * one continuous stream.
 */
#include "engine/pack/ZipCrypto.h"

#include <zlib.h>

namespace {

uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
    static const z_crc_t* const table = get_crc_table();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

ZipCrypto::ZipCrypto(const char* password) : m_keys{305419896u, 591751049u, 878082192u} {
    for (const char* p = password; p && *p; ++p) UpdateKeys(static_cast<uint8_t>(*p));
}

uint8_t ZipCrypto::KeyStreamByte() const {
    uint32_t temp = (m_keys[2] | 2) & 0xFFFF;
    return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

void ZipCrypto::UpdateKeys(uint8_t plain) {
    m_keys[0] = Crc32Step(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = Crc32Step(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
}

void ZipCrypto::Decrypt(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bytes[i] ^= KeyStreamByte();
        // The byte is plain by now.
        UpdateKeys(bytes[i]);
    }
}

void ZipCrypto::Encrypt(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Kept because the XOR overwrites it and the keys must advance by the plain value.
        uint8_t plain = bytes[i];
        bytes[i] ^= KeyStreamByte();
        UpdateKeys(plain);
    }
}
