// PresentSink: where a window's back buffer goes when the painter presents
// it. The real window copies the rectangle to the screen; the headless one
// keeps it in a framebuffer of its own.
#pragma once

#include <cstdint>

namespace platform::window {

// A 32-bit image (0xAARRGGBB, rows top-down) handed to a sink.
struct PresentImage {
    const uint32_t* pixels = nullptr;
    int strideBytes = 0;
    int width = 0;
    int height = 0;
};

class PresentSink {
public:
    virtual ~PresentSink() = default;

    // Copies w × h pixels of image, starting at (sx, sy), to (x, y) of the
    // window. The caller has clipped the source to the image. False when
    // nothing was copied.
    virtual bool Present(const PresentImage& image, int x, int y, int w, int h, int sx, int sy) = 0;
};

}  // namespace platform::window
