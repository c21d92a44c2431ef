#pragma once
// Reading a PNG file back in tests, as 0xAARRGGBB pixels, rows top-down.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct PngPixels {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(unsigned x, unsigned y) const { return pixels[y * width + x]; }
};

// False when the file is missing or not a PNG.
inline bool ReadPng(const std::string& path, PngPixels* out) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    out->width = png.width;
    out->height = png.height;
    out->pixels.assign(size_t{png.width} * png.height, 0);
    const bool read = png_image_finish_read(&png, nullptr, out->pixels.data(),
                                            static_cast<png_int_32>(png.width * 4), nullptr) != 0;
    png_image_free(&png);
    return read;
}

}  // namespace testsupport
