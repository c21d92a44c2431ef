// LoadTexture: an image file or encoded bytes decoded into a new texture
// and registered in POOL_TEXTURE. It sits with the file data rather than
// with the textures because it reads files (disk, then packs).
#pragma once

#include <cstddef>

#include "engine/gfx/TextureHandles.h"

// size 0: data is a file name, read whole with LoadFileData (disk and
// packs) and freed after decoding. Otherwise data points to size bytes of
// an encoded image, which stay the caller's. The reader is chosen by the
// leading bytes (DecodeImage). 0 on any failure, also for a full pool.
TextureHandle LoadTexture(const void* data, size_t size);
