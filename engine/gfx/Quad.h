// Quad: the sprite record that widgets, animation frames and particles hold
// and hand to Painter::DrawTexture: a source rectangle of a texture handle
// and a fade.
#pragma once

#include <cstdint>

struct Quad {
    uint32_t texture = 0;  // POOL_TEXTURE handle; 0 = nothing
    int32_t x = 0;         // source rectangle in the texture
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t alpha = 0;  // 0 = not drawn, 255 = as the texture stands
};
