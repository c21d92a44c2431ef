/*
 * Chooses the codec for an image: by its leading bytes when reading, by a format code when saving.
 * DecodeImage tries the signatures in turn and prepares the texture that the matching reader
 * returns. SaveTexture reduces its code with ImageFormatOf and passes the name to the texture's
 * own writer.
 */
#include "engine/gfx/ImageCodecs.h"

#include <cstring>

namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
    // The size is tested first, so memcmp never reads past a short input.
    return size >= length && std::memcmp(data, magic, length) == 0;
}

}  // namespace

ImageFormat ImageFormatOf(int code) {
    // 0x114 keeps 0x14 and means PNG; 0x17 is out of range and falls back to IMAGE_ZGF.
    int low = code & 0xFF;
    return low >= IMAGE_BMP && low <= IMAGE_TGA ? ImageFormat(low) : IMAGE_ZGF;
}

const char* ImageExtension(ImageFormat format) {
    switch (format) {
        case IMAGE_BMP:
            return "BMP";
        case IMAGE_PNG:
            return "PNG";
        case IMAGE_JPG:
            return "JPG";
        case IMAGE_TGA:
            return "TGA";
        default:
            return "ZGF";
    }
}

namespace {

std::unique_ptr<Texture> DecodeByMagic(const uint8_t* data, size_t size) {
    if (StartsWith(data, size, "\x89ZGF", 4)) return DecodeZgf(data, size);
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return DecodePng(data, size);
    if (StartsWith(data, size, "\xFF\xD8", 2)) return DecodeJpeg(data, size);
    if (StartsWith(data, size, "BM", 2)) return DecodeBmp(data, size);
    // The explicit length matters here: a C string would end at the first zero byte.
    if (StartsWith(data, size, "\0\0\x02\0", 4)) return DecodeTga(data, size);
    return nullptr;
}

}  // namespace

// Decoded images are drawn many times and changed rarely: their opaque runs
// are found once here.
std::unique_ptr<Texture> DecodeImage(const uint8_t* data, size_t size) {
    if (!data) return nullptr;
    std::unique_ptr<Texture> texture = DecodeByMagic(data, size);
    if (texture) texture->FindOpaqueRuns();
    return texture;
}

bool SaveTexture(const Texture& texture, const char* name, int code) {
    switch (ImageFormatOf(code)) {
        case IMAGE_BMP:
            return texture.SaveBmp(name);
        case IMAGE_PNG:
            return texture.SavePng(name);
        case IMAGE_JPG:
            return texture.SaveJpeg(name);
        case IMAGE_TGA:
            return texture.SaveTga(name);
        default:
            return texture.SaveZgf(name, true);
    }
}
