// The texture operations of each blend mode, chosen by the mode a draw
// command carries. Grey tints draw as alpha tints (text and silhouettes are
// never greyed); Texture's GreyTint does exactly that.
#pragma once

#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/Texture.h"

// 0 to 3 for BLEND_ALPHA to BLEND_GREY; any other mode draws as BLEND_ALPHA.
inline int BlendModeIndex(int mode) {
    return mode >= BLEND_ALPHA && mode <= BLEND_GREY ? mode - BLEND_ALPHA : 0;
}

// A sprite piece faded by fade (AlphaBlitFaded takes 255 as the plain blit).
inline void BlitInMode(Texture& image, int mode, int x, int y, const Texture& source, int sx,
                       int sy, int w, int h, uint8_t fade) {
    using Blit = bool (Texture::*)(int, int, const Texture&, int, int, int, int, int);
    static constexpr Blit kBlits[] = {&Texture::AlphaBlitFaded, &Texture::AddBlit,
                                      &Texture::SubtractBlit, &Texture::GreyBlit};
    (image.*kBlits[BlendModeIndex(mode)])(x, y, source, sx, sy, w, h, fade);
}

// The silhouette of a sprite piece in the tint colour.
inline void TintInMode(Texture& image, int mode, int x, int y, const Texture& source, int sx,
                       int sy, int w, int h, uint32_t tint) {
    using Tint = bool (Texture::*)(int, int, const Texture&, int, int, int, int, uint32_t);
    static constexpr Tint kTints[] = {&Texture::AlphaTint, &Texture::AddTint,
                                      &Texture::SubtractTint, &Texture::GreyTint};
    (image.*kTints[BlendModeIndex(mode)])(x, y, source, sx, sy, w, h, tint);
}

// Repeats of the sprite rectangle over {x, y, w, h}, drawn inside area only.
inline void TileInMode(Texture& image, int mode, int x, int y, int w, int h, const Texture& source,
                       int sx, int sy, int sw, int sh, uint8_t fade, const Rect& area) {
    using Tile =
        bool (Texture::*)(int, int, int, int, const Texture&, int, int, int, int, int, const Rect*);
    static constexpr Tile kTiles[] = {&Texture::DrawQuadAlpha, &Texture::DrawQuadAdd,
                                      &Texture::DrawQuadSubtract, &Texture::DrawQuadGrey};
    (image.*kTiles[BlendModeIndex(mode)])(x, y, w, h, source, sx, sy, sw, sh, fade, &area);
}
