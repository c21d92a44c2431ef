// The engine's own image format (layout in ImageCodecs.h).
#include <zlib.h>

#include <cstring>
#include <vector>

#include "engine/gfx/ByteOrder.h"
#include "engine/gfx/ImageCodecs.h"
#include "platform/files/Files.h"

using namespace byte_order;

namespace {

// Converts a Texture to and from a 48-byte header followed by the pixel block, stored as it is or
// packed with zlib. SaveZgf and DecodeZgf must agree on the header offsets: PutHeader writes the
// fields that DecodeZgf checks before it makes a texture. The payload is the texture's memory
// block itself, so neither side converts rows or pixels.
constexpr uint32_t kVersion = 0x020004B8;
constexpr size_t kHeaderSize = 48;

enum ZgfCompression : uint8_t { ZGF_RAW = 0, ZGF_ZLIB = 1, ZGF_NO_DATA = 2 };

// Bytes not set below (12 to 15, 35 and 40 to 47) stay zero from the memset. dataSize is the
// payload's size as stored, so the packed size for zlib data.
void PutHeader(uint8_t* header, const Texture& texture, bool compressed, uint32_t dataSize) {
    std::memset(header, 0, kHeaderSize);
    std::memcpy(header, "\x89ZGF", 4);
    PutU32(header + 4, kVersion);
    PutU32(header + 8, 1);
    PutU32(header + 16, kHeaderSize);
    PutU32(header + 20, uint32_t(texture.GetWidth()));
    PutU32(header + 24, uint32_t(texture.GetHeight()));
    PutU32(header + 28, uint32_t(texture.GetStrideBytes()));
    header[32] = 4;
    header[33] = 32;
    header[34] = compressed ? ZGF_ZLIB : ZGF_RAW;
    PutU32(header + 36, dataSize);
}

// The flush brings errors of buffered data out here, where they can still be returned.
bool WriteAll(std::FILE* file, const void* data, size_t size) {
    return std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
}

}  // namespace

std::unique_ptr<Texture> DecodeZgf(const uint8_t* data, size_t size) {
    // After this check size - kHeaderSize is at least 1, so the comparison with dataSize below
    // cannot wrap round.
    if (!data || size <= kHeaderSize) return nullptr;
    if (std::memcmp(data, "\x89ZGF", 4) != 0 || ReadU32(data + 4) != kVersion ||
        ReadU32(data + 8) != 1 || ReadU32(data + 16) != kHeaderSize)
        return nullptr;
    uint32_t width = ReadU32(data + 20), height = ReadU32(data + 24);
    uint32_t strideBytes = ReadU32(data + 28), dataSize = ReadU32(data + 36);
    if (width == 0 || height == 0 || strideBytes < width || dataSize > size - kHeaderSize)
        return nullptr;
    if (!Texture::SizeAllowed(width, height)) return nullptr;
    try {
        auto texture = std::make_unique<Texture>(int(width), int(height), 0);
        auto* block = reinterpret_cast<uint8_t*>(texture->GetPixels());
        const uint8_t* payload = data + kHeaderSize;
        switch (data[34]) {
            case ZGF_ZLIB: {
                // room goes in as the block's capacity and comes out as the bytes written; a
                // stream that unpacks to more than the block fails.
                uLongf room = texture->BlockBytes();
                if (uncompress(block, &room, payload, dataSize) != Z_OK) return nullptr;
                break;
            }
            case ZGF_NO_DATA:
                break;
            // Any other compression byte is read as raw. The smaller size bounds the copy: 500
            // stored bytes for a block of 400 copy 400.
            default:
                std::memcpy(block, payload, std::min<size_t>(dataSize, texture->BlockBytes()));
        }
        return texture;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The data is prepared (and compressed) before the file is created, so a
// failed compression leaves no empty file behind.
bool Texture::SaveZgf(const char* name, bool compress) const {
    const auto* block = reinterpret_cast<const uint8_t*>(m_pixels);
    size_t blockBytes = BlockBytes();
    std::vector<uint8_t> packed;
    if (compress) {
        uLongf packedSize = compressBound(blockBytes);
        try {
            packed.resize(packedSize);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The parameter hides zlib's function of the same name, hence the "::". packedSize drops
        // from the worst case to the real length, which the resize hands on to dataSize.
        if (::compress(packed.data(), &packedSize, block, blockBytes) != Z_OK) return false;
        packed.resize(packedSize);
    }
    const uint8_t* data = compress ? packed.data() : block;
    size_t dataSize = compress ? packed.size() : blockBytes;
    uint8_t header[kHeaderSize];
    PutHeader(header, *this, compress, uint32_t(dataSize));

    platform::files::FileHandle file(platform::files::OpenFile(name, "wb"));
    if (!file) return false;
    return WriteAll(file.get(), header, kHeaderSize) && WriteAll(file.get(), data, dataSize);
}
