#include "framework/net/AesCipher.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>

namespace {

const EVP_CIPHER* CfbCipher(uint16_t keyLength) {
    switch (keyLength) {
        case 16:
            return EVP_aes_128_cfb128();
        case 24:
            return EVP_aes_192_cfb128();
        default:
            return EVP_aes_256_cfb128();
    }
}

}  // namespace

AesCipher::AesCipher(const ProtocolSettings& settings)
    : m_encrypt(EVP_CIPHER_CTX_new()), m_decrypt(EVP_CIPHER_CTX_new()) {
    if (!m_encrypt || !m_decrypt) throw std::bad_alloc();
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
    const EVP_CIPHER* cipher = CfbCipher(m_nKeyLength);
    if (EVP_EncryptInit_ex(m_encrypt.get(), cipher, nullptr, m_key, m_iv) != 1 ||
        EVP_DecryptInit_ex(m_decrypt.get(), cipher, nullptr, m_key, m_iv) != 1)
        throw std::runtime_error("AES-CFB128 key set-up failed");
    m_bScheduled = true;
}

void AesCipher::Run(EVP_CIPHER_CTX* ctx, bool encrypt, const uint8_t* in, uint8_t* out,
                    size_t length) {
    if (!m_bScheduled) Rekey();
    // Restarting with only the IV keeps the key schedule and sets the stream
    // offset back to 0.
    if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, m_iv, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("AES-CFB128 restart failed");
    while (length > 0) {
        const int chunk = length > INT_MAX ? INT_MAX : static_cast<int>(length);
        int written = 0;
        if (EVP_CipherUpdate(ctx, out, &written, in, chunk) != 1)
            throw std::runtime_error("AES-CFB128 failed");
        in += chunk;
        out += chunk;
        length -= static_cast<size_t>(chunk);
    }
}

void AesCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t length) {
    Run(m_encrypt.get(), true, in, out, length);
}

void AesCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t length) {
    Run(m_decrypt.get(), false, in, out, length);
}
