// BMP: 24- and 32-bit uncompressed bitmaps with the 40-byte info header.
#include <cstring>

#include "engine/gfx/ByteOrder.h"
#include "engine/gfx/ImageCodecs.h"
#include "platform/files/Files.h"

using namespace byte_order;

namespace {

constexpr size_t kHeadersSize = 54;  // file header 14, info header 40

}  // namespace

std::unique_ptr<Texture> DecodeBmp(const uint8_t* data, size_t size) {
    if (!data || size < kHeadersSize || data[0] != 'B' || data[1] != 'M') return nullptr;
    uint32_t offset = ReadU32(data + 10);
    int32_t width = ReadI32(data + 18), height = ReadI32(data + 22);
    uint16_t bits = ReadU16(data + 28);
    uint32_t imageSize = ReadU32(data + 34);
    // The pixels must start after the headers and inside the file.
    if (offset < kHeadersSize || offset > size) return nullptr;
    if (size - offset != imageSize) return nullptr;
    if (bits != 24 && bits != 32) return nullptr;
    int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    if (width <= 0 || rows == 0 || !Texture::SizeAllowed(width, rows)) return nullptr;
    int64_t rowBytes = (int64_t(bits) * width + 31) / 32 * 4;
    if (rowBytes * rows > imageSize) return nullptr;
    try {
        auto texture = Texture::ForDecoding(width, int(rows));
        if (!texture->LoadPixels(data + offset, int(rowBytes), width, int(rows), bits, height > 0))
            return nullptr;
        return texture;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Top-down 32-bit rows with the image-size field 0, as BI_RGB allows. The
// engine's own reader requires that field to match the file, so it refuses
// what this writes; other programs read it.
bool WriteBmp(std::FILE* file, const uint32_t* pixels, int stride, int width, int height) {
    uint32_t imageBytes = uint32_t(width) * uint32_t(height) * 4;
    uint8_t header[kHeadersSize] = {'B', 'M'};
    PutU32(header + 2, imageBytes + kHeadersSize);
    PutU32(header + 10, kHeadersSize);
    PutU32(header + 14, 40);
    PutU32(header + 18, uint32_t(width));
    PutU32(header + 22, uint32_t(-height));  // top-down
    PutU16(header + 26, 1);
    PutU16(header + 28, 32);
    PutU32(header + 38, 3780);
    PutU32(header + 42, 3780);
    std::fwrite(header, 1, sizeof header, file);
    for (int y = 0; y < height; ++y)
        std::fwrite(pixels + ptrdiff_t(y) * stride, 4, size_t(width), file);
    return true;
}

bool Texture::SaveBmp(const char* name) const {
    platform::files::FileHandle file(platform::files::OpenFile(name, "wb"));
    return file && WriteBmp(file.get(), m_pixels, m_stride, m_width, m_height);
}
