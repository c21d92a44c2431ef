// PNG through libpng: reading from memory, writing RGBA or RGB rows to an
// open file.
//
// libpng reports errors by long jump on reading. The jump lands in
// ReadPngRows, which holds no object with a destructor; everything that
// must be released lives in PngReader, one frame further out.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/gfx/ImageCodecs.h"
#include "platform/files/Files.h"

namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Reading past the end of the data is an error of the image.
void PngReadMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Comparing with what is left, rather than adding length to position, cannot wrap, because
    // position never passes size. png_error does not return, so the copy below is skipped.
    if (length > source->size - source->position) png_error(png, "read past the end of the data");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// The library's messages are not shown.
void PngErrorExit(png_structp png, png_const_charp) {
    // Lands at the setjmp in ReadPngRows; libpng expects an error handler not to return.
    png_longjmp(png, 1);
}
void PngIgnoreWarning(png_structp, png_const_charp) {}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<Texture> texture;
    // Also covers a half-built reader: with a null png the call does nothing, and a missing info
    // is passed as null.
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Brings each colour type and depth to four bytes per pixel, blue first. A 1-bit grey image, for
// example, is widened to 8 bits, spread to three channels and given a fourth byte of 255. Where
// the image has alpha, its own or from a tRNS chunk, the filler adds nothing.
void SetReadTransforms(png_structp png, png_infop info) {
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
}

// False on any error of the image; the rows go straight into the texture.
bool ReadPngRows(PngReader& reader, PngSource& source) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    // Must be set before the calls that can fail. After a jump only the return runs; a partly
    // filled texture is still owned by reader and is freed in DecodePng.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, PngReadMemory);
    png_set_user_limits(png, Texture::kMaxSide, Texture::kMaxSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Interlaced images are refused because the loop below reads each row once, in a single pass.
    if (width == 0 || height == 0 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        !Texture::SizeAllowed(width, height))
        return false;
    SetReadTransforms(png, info);
    // Has to follow the transforms, so that the row size tested next is the one after conversion.
    png_read_update_info(png, info);
    // png_read_row writes this many bytes with no check of its own, so anything but four per pixel
    // would not match the texture's row.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) return false;
    reader.texture = Texture::ForDecoding(int(width), int(height));
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, reinterpret_cast<png_bytep>(reader.texture->Row(int(y))), nullptr);
    // Reads the chunks after the pixels; a file cut off there fails as a whole, though its rows
    // are already in.
    png_read_end(png, nullptr);
    return true;
}

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

[[noreturn]] void RaisePngError(png_structp, png_const_charp) {
    // Writing uses an exception instead of a jump: it unwinds to the catch in WritePng, and
    // PngWriter's destructor runs on the way.
    throw ZNE::PNGError();
}

}  // namespace

std::unique_ptr<Texture> DecodePng(const uint8_t* data, size_t size) {
    // The size test comes first so that eight bytes exist to compare. The reader still starts at
    // position 0, as libpng reads the signature again itself.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    PngReader reader;
    reader.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngIgnoreWarning);
    if (!reader.png) return nullptr;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return nullptr;
    PngSource source = {data, size, 0};
    // Catches what C++ code throws, such as a failed allocation of the texture; libpng's own
    // errors come back as false.
    try {
        if (!ReadPngRows(reader, source)) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return std::move(reader.texture);
}

// The stride counts pixels, not bytes. The file stays open, and a failure midway leaves what was
// already written in it.
bool WritePng(std::FILE* file, const uint32_t* pixels, int stride, int width, int height,
              bool withAlpha) {
    try {
        PngWriter writer;
        writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaisePngError,
                                             PngIgnoreWarning);
        if (!writer.png) return false;
        writer.info = png_create_info_struct(writer.png);
        if (!writer.info) return false;
        png_init_io(writer.png, file);
        png_set_IHDR(writer.png, writer.info, png_uint_32(width), png_uint_32(height), 8,
                     withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(writer.png, writer.info);
        // On writing, the filler marks the fourth byte of each input pixel as one to drop, so the
        // 32-bit rows can be passed unchanged for RGB output.
        if (!withAlpha) png_set_filler(writer.png, 0, PNG_FILLER_AFTER);
        png_set_bgr(writer.png);
        for (int y = 0; y < height; ++y)
            png_write_row(writer.png,
                          reinterpret_cast<png_const_bytep>(pixels + ptrdiff_t(y) * stride));
        png_write_end(writer.png, nullptr);
        return true;
    } catch (const ZNE::PNGError&) {
        return false;
    }
}

// Screenshots keep the back buffer's alpha bytes: always RGBA.
bool Texture::SavePng(const char* name) const {
    platform::files::FileHandle file(platform::files::OpenFile(name, "wb"));
    return file && WritePng(file.get(), m_pixels, m_stride, m_width, m_height, true);
}
