/*
 * Converts one rectangle of a 32-bit image into the window surface's pixel format and sends just
 * that rectangle to the screen, returning false when nothing was shown.
 */
#include "platform/window/sdl/SdlPresentSink.h"

#include <algorithm>

namespace platform::window {

bool SdlPresentSink::Present(const PresentImage& image, int x, int y, int w, int h, int sx,
                             int sy) {
    // Fetched on every call, since resizing the window invalidates the earlier surface.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface || !image.pixels) return false;
    // Clip the destination to the surface (the window may have shrunk).
    if (x < 0) w += x, sx -= x, x = 0;
    // y is zeroed last because h and sy need its old value: y = -10, h = 50, sy = 0 become h = 40,
    // sy = 10, y = 0.
    if (y < 0) h += y, sy -= y, y = 0;
    w = std::min(w, surface->w - x);
    h = std::min(h, surface->h - y);
    if (w <= 0 || h <= 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const auto* source = reinterpret_cast<const uint8_t*>(image.pixels) +
                         static_cast<size_t>(sy) * image.strideBytes + static_cast<size_t>(sx) * 4;
    auto* target = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(y) * surface->pitch +
                   static_cast<size_t>(x) * surface->format->BytesPerPixel;
    int converted = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, source, image.strideBytes,
                                      surface->format->format, target, surface->pitch);
    // Runs even after a failed conversion, so the surface never stays locked.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect rect{x, y, w, h};
    return converted == 0 && SDL_UpdateWindowSurfaceRects(m_window, &rect, 1) == 0;
}

}  // namespace platform::window
