/*
 * Gives out textures as integer handles by keeping raw Texture pointers in the POOL_TEXTURE pool.
 * RegisterTexture moves ownership into a pool slot and DestroyTexture ends it; in between, the
 * other texture calls look the handle up anew and forward to the object. A pointer from
 * GetTextureObject is borrowed and must not be used after DestroyTexture.
 */
#include "engine/gfx/TextureHandles.h"

#include "engine/core/HandlePool.h"

Texture* GetTextureObject(TextureHandle handle) {
    return static_cast<Texture*>(GetHandlePools()[POOL_TEXTURE].Get(handle));
}

TextureHandle RegisterTexture(std::unique_ptr<Texture> texture) {
    if (!texture) return 0;
    uint32_t handle = GetHandlePools()[POOL_TEXTURE].Add(texture.get());
    // The unique_ptr still owns the texture here, so a refused Add deletes it on return.
    if (handle == HandlePool::kNoHandle) return 0;
    texture.release();  // the pool's slot holds it until DestroyTexture
    return handle;
}

TextureHandle CreateTexture(int width, int height, uint32_t colour) {
    // Negative sides pass this test; the constructor throws for them, and the catch turns that or
    // a failed allocation into 0.
    if (width == 0 || height == 0) return 0;
    try {
        return RegisterTexture(std::make_unique<Texture>(width, height, colour));
    } catch (const std::exception&) {
        return 0;
    }
}

bool DestroyTexture(TextureHandle handle) {
    Texture* texture = GetTextureObject(handle);
    if (!texture) return false;
    // The slot is emptied before the delete, so the handle never leads to a destroyed object.
    GetHandlePools()[POOL_TEXTURE].Remove(handle);
    delete texture;
    return true;
}

bool SetTexturePixels(TextureHandle handle, int x, int y, int w, int h, uint32_t key, int bits,
                      const void* source, int sourceStrideBytes) {
    Texture* texture = GetTextureObject(handle);
    return texture && texture->SetPixels(x, y, w, h, key, bits, source, sourceStrideBytes);
}

bool FillTextureRect(TextureHandle handle, int x, int y, int w, int h, uint32_t colour) {
    Texture* texture = GetTextureObject(handle);
    return texture && texture->FillRect(x, y, w, h, colour);
}

bool BlitTexture(TextureHandle destination, int x, int y, TextureHandle source, int sx, int sy,
                 int w, int h) {
    Texture* to = GetTextureObject(destination);
    const Texture* from = GetTextureObject(source);
    return to && from && to->Blit(x, y, *from, sx, sy, w, h);
}

int GetTextureWidth(TextureHandle handle, int exact) {
    const Texture* texture = GetTextureObject(handle);
    if (!texture) return 0;
    // Rows lie a stride apart in memory, so code that steps through GetTexturePixels needs exact =
    // 0.
    return exact ? texture->GetWidth() : texture->GetStride();
}

int GetTextureHeight(TextureHandle handle) {
    const Texture* texture = GetTextureObject(handle);
    return texture ? texture->GetHeight() : 0;
}

uint32_t* GetTexturePixels(TextureHandle handle) {
    Texture* texture = GetTextureObject(handle);
    return texture ? texture->GetPixels() : nullptr;
}

void* GetSurfaceItem(uint32_t handle) {
    return GetHandlePools()[POOL_SURFACE].Get(handle);
}
