// JPEG through libjpeg-turbo: reading from memory, writing at quality 80.
//
// The library's errors end in JpegErrorExit, which long-jumps back to the
// coder; the jump lands in a function that holds no object with a
// destructor, and the library state is released one frame further out.
// libjpeg-turbo converts to and from the texture's B, G, R, X byte order
// itself (JCS_EXT_BGRX, X written as 0xFF), so rows go straight between the
// library and the texture.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>

#include "engine/gfx/ImageCodecs.h"
#include "platform/files/Files.h"

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// The library's messages are not shown.
void JpegSilence(j_common_ptr) {}

void InstallErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.output_message = JpegSilence;
}

struct JpegReader {
    jpeg_decompress_struct cinfo = {};
    JpegErrors errors;
    bool created = false;
    std::unique_ptr<Texture> texture;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// A data stream that ends early gets an end-of-image marker after a warning
// (the library's memory source does that), so a cut-off scan still decodes.
bool ReadJpegRows(JpegReader& reader, const uint8_t* data, size_t size) {
    jpeg_decompress_struct& cinfo = reader.cinfo;
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    reader.created = true;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Only grey and three-component colour images are drawn correctly.
    if (cinfo.num_components != 1 && cinfo.num_components != 3) return false;
    if (!Texture::SizeAllowed(cinfo.image_width, cinfo.image_height)) return false;
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) return false;
    reader.texture = Texture::ForDecoding(int(cinfo.output_width), int(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        JDIMENSION count = 0;
        for (; count < 8 && cinfo.output_scanline + count < cinfo.output_height; ++count)
            rows[count] =
                reinterpret_cast<JSAMPROW>(reader.texture->Row(int(cinfo.output_scanline + count)));
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

struct JpegWriter {
    jpeg_compress_struct cinfo = {};
    JpegErrors errors;
    bool created = false;
    ~JpegWriter() {
        if (created) jpeg_destroy_compress(&cinfo);
    }
};

bool WriteJpegRows(JpegWriter& writer, std::FILE* file, const uint32_t* pixels, int stride,
                   int width, int height) {
    jpeg_compress_struct& cinfo = writer.cinfo;
    if (setjmp(writer.errors.jump)) return false;
    jpeg_create_compress(&cinfo);
    writer.created = true;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_stdio_dest(&cinfo, file);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library does not write through its row pointers.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(pixels + ptrdiff_t(cinfo.next_scanline) * stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

std::unique_ptr<Texture> DecodeJpeg(const uint8_t* data, size_t size) {
    if (!data || size == 0) return nullptr;
    JpegReader reader;
    reader.cinfo.err = &reader.errors.manager;
    InstallErrors(reader.errors);
    try {
        if (!ReadJpegRows(reader, data, size)) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return std::move(reader.texture);
}

bool WriteJpeg(std::FILE* file, const uint32_t* pixels, int stride, int width, int height) {
    JpegWriter writer;
    writer.cinfo.err = &writer.errors.manager;
    InstallErrors(writer.errors);
    return WriteJpegRows(writer, file, pixels, stride, width, height);
}

bool Texture::SaveJpeg(const char* name) const {
    platform::files::FileHandle file(platform::files::OpenFile(name, "wb"));
    return file && WriteJpeg(file.get(), m_pixels, m_stride, m_width, m_height);
}
