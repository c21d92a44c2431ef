/*
 * Turns an encoded image into a registered texture, with size choosing between reading a file and
 * using the caller's bytes.
 */
#include "engine/res/TextureLoader.h"

#include <memory>

#include "engine/gfx/ImageCodecs.h"
#include "engine/pack/FileData.h"

namespace {

struct FileBufferDeleter {
    void operator()(void* buffer) const { FreeFileBuffer(buffer); }
};

}  // namespace

TextureHandle LoadTexture(const void* data, size_t size) {
    if (!data) return 0;
    if (size != 0) return RegisterTexture(DecodeImage(static_cast<const uint8_t*>(data), size));
    size_t fileSize = 0;
    // Owns the file's bytes until DecodeImage has finished with them, on every return path.
    std::unique_ptr<void, FileBufferDeleter> file(
        LoadFileData(static_cast<const char*>(data), &fileSize, false));
    if (!file) return 0;
    return RegisterTexture(DecodeImage(static_cast<const uint8_t*>(file.get()), fileSize));
}
