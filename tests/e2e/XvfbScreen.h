// The screen of the tests' Xvfb server (1024x768) as XvfbServer::Screenshot
// reads it: RGB bytes, rows top-down.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace e2e {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

struct Rgb {
    int r, g, b;
    // The table's green felt.
    bool Felt() const { return g > r + 30 && g > b; }
    // Card faces and light panels.
    bool Light() const { return r > 200 && g > 200 && b > 200; }
};

inline Rgb At(const std::string& rgb, int x, int y) {
    const size_t i = (size_t(y) * kScreenW + x) * 3;
    return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
}

inline bool SaveScreenPng(const std::string& rgb, const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = kScreenW;
    png.height = kScreenH;
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), kScreenW * 3, nullptr) != 0;
}

}  // namespace e2e
