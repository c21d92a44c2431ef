// The present sink of an SDL window: presented rectangles are copied into the
// window surface and only those rectangles are sent to the screen
// (SDL_UpdateWindowSurfaceRects), so a still frame costs nothing to show.
#pragma once

#include <SDL.h>

#include "platform/window/PresentSink.h"

namespace platform::window {

class SdlPresentSink final : public PresentSink {
public:
    explicit SdlPresentSink(SDL_Window* window) : m_window(window) {}

    bool Present(const PresentImage& image, int x, int y, int w, int h, int sx, int sy) override;

private:
    SDL_Window* m_window;  // owned by the window system
};

}  // namespace platform::window
