/*
 * Builds zip archives by compressing and sealing each entry in memory and passing the result to
 * minizip as raw bytes. Open comes first, then Add for each entry, then Close, which writes the
 * central directory. A failed write clears m_good, after which Add refuses more entries and Close
 * returns false.
 */
#include "engine/pack/PackWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/pack/ZipCrypto.h"

namespace {

// Raw deflate (no zlib header), what a zip entry of method 8 holds.
bool Deflate(const void* bytes, size_t size, std::vector<uint8_t>* out) {
    z_stream s{};
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    // deflateBound gives the worst-case size, so a single Z_FINISH call has room to complete; the
    // buffer is trimmed afterwards.
    out->resize(deflateBound(&s, static_cast<uLong>(size)));
    s.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    s.avail_in = static_cast<uInt>(size);
    s.next_out = out->data();
    s.avail_out = static_cast<uInt>(out->size());
    const bool done = deflate(&s, Z_FINISH) == Z_STREAM_END;
    out->resize(s.total_out);
    deflateEnd(&s);
    return done;
}

}  // namespace

PackWriter::~PackWriter() {
    // Finishes an archive left open, but the result is lost; call Close to learn it.
    if (m_zip) zipClose(static_cast<zipFile>(m_zip), nullptr);
}

bool PackWriter::Open(const char* path) {
    if (m_zip) return false;
    m_zip = zipOpen64(path, APPEND_STATUS_CREATE);
    m_good = m_zip != nullptr;
    return m_good;
}

bool PackWriter::Add(const char* name, const void* bytes, size_t size, const char* password,
                     bool deflate) {
    if (!m_zip || !m_good) return false;
    // Entries over 4 GiB would need zip64 records FileData never reads.
    if (size >= UINT32_MAX) return m_good = false;
    // Taken over the plain bytes, as the reader checks it after inflating.
    const uLong crc = crc32(0, static_cast<const Bytef*>(bytes), static_cast<uInt>(size));
    std::vector<uint8_t> data;
    const bool sealed = password && *password;
    if (sealed) {
        // The 12-byte header: random bytes, then the CRC's top two bytes,
        // the last of which the reader checks the password against.
        std::random_device random;
        // Stops at i = 10, leaving room for the two CRC bytes: a CRC of 0xAABBCCDD adds 0xBB, then
        // 0xAA.
        for (size_t i = 0; i + 2 < ZipCrypto::HEADER_SIZE; ++i)
            data.push_back(static_cast<uint8_t>(random()));
        data.push_back(static_cast<uint8_t>(crc >> 16));
        data.push_back(static_cast<uint8_t>(crc >> 24));
    }
    if (deflate) {
        std::vector<uint8_t> packed;
        if (!Deflate(bytes, size, &packed)) return m_good = false;
        data.insert(data.end(), packed.begin(), packed.end());
    } else {
        const uint8_t* plain = static_cast<const uint8_t*>(bytes);
        data.insert(data.end(), plain, plain + size);
    }
    // Header and payload are sealed in one run, matching how ReadCurrentEntry decrypts them.
    if (sealed) ZipCrypto(password).Encrypt(data.data(), data.size());

    zipFile zip = static_cast<zipFile>(m_zip);
    zip_fileinfo info{};
    const uLong flags = sealed ? 1 : 0;
    // The 1 after the level selects raw mode, so minizip can't work out the plain size and CRC;
    // they are supplied on closing the entry.
    if (zipOpenNewFileInZip4(zip, name, &info, nullptr, 0, nullptr, 0, nullptr,
                             deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0, 1,
                             -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags) != ZIP_OK)
        return m_good = false;
    const bool written =
        data.empty() ||
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    const bool closed = zipCloseFileInZipRaw(zip, static_cast<uLong>(size), crc) == ZIP_OK;
    return m_good = written && closed;
}

bool PackWriter::Close() {
    if (!m_zip) return false;
    const bool closed = zipClose(static_cast<zipFile>(m_zip), nullptr) == ZIP_OK;
    m_zip = nullptr;
    return closed && m_good;
}
