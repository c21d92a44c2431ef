#include "framework/net/AesCipher.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>

namespace {

// The AES of the key's length in the given mode (the EVP_aes_* of 128, 192
// and 256 bits).
template <const EVP_CIPHER* (*Aes128)(), const EVP_CIPHER* (*Aes192)(),
          const EVP_CIPHER* (*Aes256)()>
const EVP_CIPHER* ByKeyLength(uint16_t keyLength) {
    return keyLength == 16 ? Aes128() : keyLength == 24 ? Aes192() : Aes256();
}

const EVP_CIPHER* CfbCipher(uint16_t keyLength) {
    return ByKeyLength<EVP_aes_128_cfb128, EVP_aes_192_cfb128, EVP_aes_256_cfb128>(keyLength);
}

const EVP_CIPHER* EcbCipher(uint16_t keyLength) {
    return ByKeyLength<EVP_aes_128_ecb, EVP_aes_192_ecb, EVP_aes_256_ecb>(keyLength);
}

constexpr size_t kBlock = 16;

void XorInto(uint8_t* out, const uint8_t* in, const uint8_t* stream, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, in + i, 8);
        std::memcpy(&b, stream + i, 8);
        a ^= b;
        std::memcpy(out + i, &a, 8);
    }
    for (; i < length; ++i) out[i] = in[i] ^ stream[i];
}

}  // namespace

AesCipher::AesCipher(const ProtocolSettings& settings)
    : m_encrypt(EVP_CIPHER_CTX_new()), m_blocks(EVP_CIPHER_CTX_new()) {
    if (!m_encrypt || !m_blocks) throw std::bad_alloc();
    // The client seeds the process's C generator here, so whatever draws
    // from rand() later (the table's quips) differs from run to run. The
    // cipher itself uses no randomness.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::memcpy(m_defaultKey, settings.key, sizeof m_defaultKey);
    std::memcpy(m_iv, settings.iv, sizeof m_iv);
    Reset();
}

void AesCipher::Reset() {
    std::memset(m_key, 0, sizeof m_key);
    ResetKey();
}

bool AesCipher::SetKey(const uint8_t* bytes, uint16_t length) {
    if (length != 16 && length != 24 && length != 32) return false;
    std::memset(m_key, 0, sizeof m_key);
    std::memcpy(m_key, bytes, length);
    m_nKeyLength = length;
    m_bScheduled = false;
    return true;
}

void AesCipher::ResetKey() {
    std::memcpy(m_key, m_defaultKey, sizeof m_key);
    m_nKeyLength = 32;
    m_bScheduled = false;
}

void AesCipher::Rekey() {
    if (EVP_EncryptInit_ex(m_encrypt.get(), CfbCipher(m_nKeyLength), nullptr, m_key, m_iv) != 1 ||
        EVP_EncryptInit_ex(m_blocks.get(), EcbCipher(m_nKeyLength), nullptr, m_key, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_blocks.get(), 0) != 1)
        throw std::runtime_error("AES-CFB128 key set-up failed");
    m_bScheduled = true;
}

void AesCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t length) {
    if (!m_bScheduled) Rekey();
    EVP_CIPHER_CTX* ctx = m_encrypt.get();
    // Restarting with only the IV keeps the key schedule and sets the stream
    // offset back to 0.
    if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, m_iv) != 1)
        throw std::runtime_error("AES-CFB128 restart failed");
    while (length > 0) {
        const int chunk = length > INT_MAX ? INT_MAX : static_cast<int>(length);
        int written = 0;
        if (EVP_EncryptUpdate(ctx, out, &written, in, chunk) != 1)
            throw std::runtime_error("AES-CFB128 failed");
        in += chunk;
        out += chunk;
        length -= static_cast<size_t>(chunk);
    }
}

void AesCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t length) {
    if (!m_bScheduled) Rekey();
    uint8_t previous[kBlock];  // the ciphertext block before the stretch
    std::memcpy(previous, m_iv, kBlock);
    while (length > 0) {
        const size_t stretch = length < kStretch ? length : kStretch;
        const size_t blocks = (stretch + kBlock - 1) / kBlock;
        std::memcpy(m_stream, previous, kBlock);
        std::memcpy(m_stream + kBlock, in, (blocks - 1) * kBlock);
        // Kept before an in-place body overwrites it: the next stretch's first feed.
        if (stretch == kStretch) std::memcpy(previous, in + stretch - kBlock, kBlock);
        int written = 0;
        if (EVP_EncryptUpdate(m_blocks.get(), m_stream, &written, m_stream,
                              static_cast<int>(blocks * kBlock)) != 1)
            throw std::runtime_error("AES-CFB128 failed");
        XorInto(out, in, m_stream, stretch);
        in += stretch;
        out += stretch;
        length -= stretch;
    }
}
