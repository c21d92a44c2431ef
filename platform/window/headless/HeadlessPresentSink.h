// The window's present sink without a display: a framebuffer of the window's
// size that receives every presented rectangle, and the list of those
// rectangles in order, so tests and the headless runner can see what reached
// the screen and when.
#pragma once

#include <string>
#include <vector>

#include "platform/window/PresentSink.h"

namespace platform::window {

struct PresentedRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PresentedRect&) const = default;
};

class HeadlessPresentSink final : public PresentSink {
public:
    HeadlessPresentSink(int width, int height, uint32_t colour = 0);

    bool Present(const PresentImage& image, int x, int y, int w, int h, int sx, int sy) override;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint32_t Pixel(int x, int y) const { return m_pixels[size_t(y) * m_width + x]; }
    const std::vector<PresentedRect>& Presented() const { return m_presented; }
    void ForgetPresented() { m_presented.clear(); }

    // The framebuffer as an RGBA PNG; false when the file can't be written.
    bool SavePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
    std::vector<PresentedRect> m_presented;
};

}  // namespace platform::window
