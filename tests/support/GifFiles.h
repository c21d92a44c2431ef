#pragma once
// GIF images made on the spot for tests (emotion images), through giflib's
// encoder: one frame of width x height, colour index 1 everywhere except a
// transparent column at x == transparentColumn (-1: none).
#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline std::string MakeGif(int width, int height, uint32_t rgb, int transparentColumn = -1) {
    std::string out;
    auto write = [](GifFileType* gif, const GifByteType* bytes, int length) {
        static_cast<std::string*>(gif->UserData)
            ->append(reinterpret_cast<const char*>(bytes), size_t(length));
        return length;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    GifColorType colours[2] = {{0, 0, 0},
                               {GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    GraphicsControlBlock control{};
    control.TransparentColor = transparentColumn >= 0 ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> row(size_t(width), 1);
    if (transparentColumn >= 0 && transparentColumn < width) row[size_t(transparentColumn)] = 0;
    for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace testsupport
