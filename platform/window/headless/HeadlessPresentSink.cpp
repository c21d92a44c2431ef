/*
 * Copies presented image rectangles into an in-memory framebuffer, clipped to both the window and
 * the image, and logs the clipped rectangles in order. A call that copies nothing returns false
 * and leaves pixels and log as they were. SavePng writes the framebuffer as it stands.
 */
#include "platform/window/headless/HeadlessPresentSink.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace platform::window {

HeadlessPresentSink::HeadlessPresentSink(int width, int height, uint32_t colour)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(size_t(m_width) * m_height, colour) {}

bool HeadlessPresentSink::Present(const PresentImage& image, int x, int y, int w, int h, int sx,
                                  int sy) {
    if (!image.pixels) return false;
    // What lies outside the window is cut off, as a window would.
    if (x < 0) {
        // The source offset moves with the cut edge: x = -10, w = 50, sx = 0 becomes x = 0, w =
        // 40, sx = 10.
        w += x;
        sx -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        sy -= y;
        y = 0;
    }
    w = std::min({w, m_width - x, image.width - sx});
    h = std::min({h, m_height - y, image.height - sy});
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0) return false;
    for (int row = 0; row < h; ++row) {
        // The stride counts bytes, so the row is found through a byte pointer before sx counts
        // pixels.
        const auto* src = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(image.pixels) + size_t(sy + row) * image.strideBytes);
        std::memcpy(&m_pixels[size_t(y + row) * m_width + x], src + sx, size_t(w) * 4);
    }
    m_presented.push_back({x, y, w, h});
    return true;
}

bool HeadlessPresentSink::SavePng(const std::string& path) const {
    if (m_width == 0 || m_height == 0) return false;
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = m_width;
    png.height = m_height;
    png.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory order
    return png_image_write_to_file(&png, path.c_str(), 0, m_pixels.data(), m_width * 4, nullptr) !=
           0;
}

}  // namespace platform::window
