// Image codecs: readers and writers of the five file formats of textures.
//
// Readers take a whole file in memory and return a new texture, or null for
// anything malformed, unsupported or too large (Texture::SizeAllowed); they
// never log. Every size read from a header is checked in 64 bits before it
// is used, and the pixels are decoded straight into the texture's rows.
//
// The engine's own format ("ZGF"), all numbers little-endian:
//   0  magic 89 5A 47 46        4  version 0x020004B8    8  1
//   12 0                        16 header size 48       20 width
//   24 height                   28 stride in bytes (the texture's)
//   32 4 (bytes per pixel)      33 32 (bits)            34 compression:
//   1 zlib, 0 none (on reading: 1 zlib, 2 no pixel data, else raw)
//   35 0   36 data size   40 0   44 0
// then the texture's whole pixel block, row padding included, B G R A per
// pixel, top row first; compressed as one zlib stream when byte 34 is 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/gfx/Texture.h"

// Format codes of saves and screenshots; only the low byte counts, and any
// other value means IMAGE_ZGF.
enum ImageFormat : int {
    IMAGE_ZGF = 0x12,
    IMAGE_BMP = 0x13,
    IMAGE_PNG = 0x14,
    IMAGE_JPG = 0x15,
    IMAGE_TGA = 0x16,
};

// The format a code stands for, and its screenshot extension ("ZGF", ...).
ImageFormat ImageFormatOf(int code);
const char* ImageExtension(ImageFormat format);

std::unique_ptr<Texture> DecodeZgf(const uint8_t* data, size_t size);
std::unique_ptr<Texture> DecodeBmp(const uint8_t* data, size_t size);
std::unique_ptr<Texture> DecodeTga(const uint8_t* data, size_t size);
std::unique_ptr<Texture> DecodePng(const uint8_t* data, size_t size);
std::unique_ptr<Texture> DecodeJpeg(const uint8_t* data, size_t size);

// The reader chosen by the leading bytes: 89 5A 47 46 own format, the PNG
// signature, FF D8 JPEG, "BM" BMP, 00 00 02 00 TGA (no image id, no colour
// map, uncompressed true colour). Null for anything else.
std::unique_ptr<Texture> DecodeImage(const uint8_t* data, size_t size);

// Writers to an open file; the pixels are the texture's rows, stride pixels
// apart.
bool WriteBmp(std::FILE* file, const uint32_t* pixels, int stride, int width, int height);
bool WriteTga(std::FILE* file, const uint32_t* pixels, int stride, int width, int height);
bool WritePng(std::FILE* file, const uint32_t* pixels, int stride, int width, int height,
              bool withAlpha);
bool WriteJpeg(std::FILE* file, const uint32_t* pixels, int stride, int width, int height);

// Saves in the format of the code's low byte (the own format compressed for
// any other value); what a paint surface's Save does with its image.
bool SaveTexture(const Texture& texture, const char* name, int code);

namespace ZNE {
// Raised by the PNG writer's error function; the save then fails.
class PNGError {};
}  // namespace ZNE
