#pragma once
// Images made on the spot for tests: an uncompressed 32-bit TGA, the simplest
// format the texture loader reads.
#include <cstdint>
#include <string>

namespace testsupport {

inline std::string MakeTga(int width, int height, uint32_t argb = 0xFF336699) {
    std::string tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    tga[12] = static_cast<char>(width & 0xFF);
    tga[13] = static_cast<char>(width >> 8);
    tga[14] = static_cast<char>(height & 0xFF);
    tga[15] = static_cast<char>(height >> 8);
    tga[16] = 32;
    tga[17] = 0x28;  // top-left origin, 8 alpha bits
    for (int i = 0; i < width * height; ++i)
        for (int b = 0; b < 4; ++b) tga.push_back(static_cast<char>((argb >> (8 * b)) & 0xFF));
    return tga;
}

}  // namespace testsupport
