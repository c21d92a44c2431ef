// The blits of each blend mode, chosen by the mode a draw command carries.
#pragma once

#include <cstdint>

#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/Texture.h"

// One piece of a sprite in the blend mode, faded by the quad's alpha.
inline void BlitInMode(Texture& image, int mode, int x, int y, const Texture& source, int sx,
                       int sy, int w, int h, uint8_t fade) {
    switch (mode) {
        case BLEND_ADD:
            image.AddBlit(x, y, source, sx, sy, w, h, fade);
            break;
        case BLEND_SUBTRACT:
            image.SubtractBlit(x, y, source, sx, sy, w, h, fade);
            break;
        case BLEND_GREY:
            image.GreyBlit(x, y, source, sx, sy, w, h, fade);
            break;
        default:
            if (fade == 255) {
                image.AlphaBlit(x, y, source, sx, sy, w, h);
            } else {
                image.AlphaBlitFaded(x, y, source, sx, sy, w, h, fade);
            }
            break;
    }
}

// A silhouette of the sprite piece in the tint colour; grey tints draw as
// alpha tints.
inline void TintInMode(Texture& image, int mode, int x, int y, const Texture& source, int sx,
                       int sy, int w, int h, uint32_t tint) {
    switch (mode) {
        case BLEND_ADD:
            image.AddTint(x, y, source, sx, sy, w, h, tint);
            break;
        case BLEND_SUBTRACT:
            image.SubtractTint(x, y, source, sx, sy, w, h, tint);
            break;
        case BLEND_GREY:
            image.GreyTint(x, y, source, sx, sy, w, h, tint);
            break;
        default:
            image.AlphaTint(x, y, source, sx, sy, w, h, tint);
            break;
    }
}
