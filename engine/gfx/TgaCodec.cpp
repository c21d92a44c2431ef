// TGA: uncompressed 32-bit true colour without image id or colour map.
#include "engine/gfx/ByteOrder.h"
#include "engine/gfx/ImageCodecs.h"
#include "platform/files/Files.h"

using namespace byte_order;

namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopLeftOrigin = 0x20;

}  // namespace

// The id length and colour-map fields are not used: the pixels are taken to
// start right after the header (LoadTexture only picks this reader for files
// without either).
std::unique_ptr<Texture> DecodeTga(const uint8_t* data, size_t size) {
    if (!data || size < kHeaderSize || data[2] != 2 || data[16] != 32) return nullptr;
    uint16_t width = ReadU16(data + 12), height = ReadU16(data + 14);
    if (!Texture::SizeAllowed(width, height)) return nullptr;
    if (size - kHeaderSize < uint64_t(width) * height * 4) return nullptr;
    bool bottomUp = !(data[17] & kTopLeftOrigin);
    try {
        auto texture = Texture::ForDecoding(width, height);
        if (!texture->LoadPixels(data + kHeaderSize, width * 4, width, height, 32, bottomUp))
            return nullptr;
        return texture;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool WriteTga(std::FILE* file, const uint32_t* pixels, int stride, int width, int height) {
    uint8_t header[kHeaderSize] = {0, 0, 2};
    PutU16(header + 12, uint32_t(width));
    PutU16(header + 14, uint32_t(height));
    header[16] = 32;
    header[17] = kTopLeftOrigin | 8;  // 8 alpha bits
    std::fwrite(header, 1, sizeof header, file);
    for (int y = 0; y < height; ++y)
        std::fwrite(pixels + ptrdiff_t(y) * stride, 4, size_t(width), file);
    return true;
}

bool Texture::SaveTga(const char* name) const {
    platform::files::FileHandle file(platform::files::OpenFile(name, "wb"));
    return file && WriteTga(file.get(), m_pixels, m_stride, m_width, m_height);
}
