// Texture handles: textures leave the graphics layer as POOL_TEXTURE
// handles (engine/core/HandlePool.h); 0 means no texture. A bad handle makes
// every function here return 0, false or null without further effect.
// LoadTexture, which reads files, lives with the file data in engine/res.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gfx/Texture.h"

using TextureHandle = uint32_t;

// The texture behind a handle, or null.
Texture* GetTextureObject(TextureHandle handle);
// Registers a texture; a full pool deletes it and gives 0.
TextureHandle RegisterTexture(std::unique_ptr<Texture> texture);

// A new width x height texture of one colour; 0 for a zero side or any
// failure to make it.
TextureHandle CreateTexture(int width, int height, uint32_t colour);
// Removes the handle, then deletes the texture.
bool DestroyTexture(TextureHandle handle);
bool SetTexturePixels(TextureHandle handle, int x, int y, int w, int h, uint32_t key, int bits,
                      const void* source, int sourceStrideBytes);
bool FillTextureRect(TextureHandle handle, int x, int y, int w, int h, uint32_t colour);
bool BlitTexture(TextureHandle destination, int x, int y, TextureHandle source, int sx, int sy,
                 int w, int h);
// The image width when exact is non-zero, the row stride in pixels when 0.
int GetTextureWidth(TextureHandle handle, int exact);
int GetTextureHeight(TextureHandle handle);
uint32_t* GetTexturePixels(TextureHandle handle);
// The POOL_SURFACE item behind a handle; that pool is never filled.
void* GetSurfaceItem(uint32_t handle);
