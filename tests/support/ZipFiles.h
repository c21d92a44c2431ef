#pragma once
// Zip archives made on the spot for tests with minizip.
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/pack/ZipCrypto.h"

namespace testsupport {

// A zip archive whose entries are all stored and sealed with traditional zip
// encryption. Debian's minizip does not encrypt, so the sealed bytes are
// written raw and each entry's encryption flag is set in both of its headers
// afterwards, found through the central directory.
inline bool WriteSealedZip(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& entries,
                           const char* password) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, data] : entries) {
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        std::string sealed = "0123456789";
        sealed += static_cast<char>(crc >> 16);
        sealed += static_cast<char>(crc >> 24);
        sealed += data;
        ZipCrypto(password).Encrypt(reinterpret_cast<uint8_t*>(sealed.data()), sealed.size());
        zip_fileinfo info{};
        ok = ok &&
             zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                  1) == ZIP_OK &&
             zipWriteInFileInZip(zip, sealed.data(), static_cast<unsigned>(sealed.size())) ==
                 ZIP_OK &&
             zipCloseFileInZipRaw(zip, data.size(), crc) == ZIP_OK;
    }
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) return false;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
    };
    auto dword = [&](size_t at) { return word(at) | word(at + 2) << 16; };
    const size_t end = bytes.rfind("PK\x05\x06");
    if (end == std::string::npos) return false;
    size_t central = dword(end + 16);
    for (uint32_t i = 0, count = word(end + 10); i < count; ++i) {
        if (bytes.compare(central, 4, "PK\x01\x02") != 0) return false;
        bytes[central + 8] = static_cast<char>(bytes[central + 8] | 1);
        const size_t local = dword(central + 42);
        if (bytes.compare(local, 4, "PK\x03\x04") != 0) return false;
        bytes[local + 6] = static_cast<char>(bytes[local + 6] | 1);
        central += 46 + word(central + 28) + word(central + 30) + word(central + 32);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

}  // namespace testsupport
