// The font functions of the handle layer: fonts leave the graphics layer as
// POOL_XFONT handles (0 = none) and are made, queried and destroyed here.
#pragma once

#include <cstdint>

#include "engine/gfx/XFont.h"

// 0 for a null logfont, a font that can't be made or a full pool.
uint32_t CreateXFont(const LogFont* logfont, uint32_t styleFlags, uint32_t reserved);
// A LogFont of that face (GBK, at most 31 bytes kept) and height, weight 400.
uint32_t CreateXFontByName(const char* face, int height, uint32_t styleFlags, uint32_t reserved);
bool DestroyXFont(uint32_t font);
XFont* GetXFont(uint32_t font);
const LogFont* GetXFontLogFont(uint32_t font);
int GetXFontHeight(uint32_t font);
// Width in the low 32 bits, height in the high 32 bits; 0 for a bad handle or
// an empty text.
uint64_t MeasureXFontText(uint32_t font, int widthLimit, uint32_t flags, const char* text,
                          int maxChars);
bool GetXFontTextX(uint32_t font, const char* text, int index, bool include, int* x);
bool HitTestXFontText(uint32_t font, const char* text, int x, int* index, int* pastHalf);
