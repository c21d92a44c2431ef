/*
 * Lets callers hold fonts as numbers from the POOL_XFONT handle pool. Creation passes a finished
 * font to its handle, and DestroyXFont is where it is deleted. The other functions look the handle
 * up on each call and turn a failed lookup into null, 0 or false.
 */
#include "engine/gfx/FontHandles.h"

#include <cstring>
#include <memory>

#include "engine/core/HandlePool.h"

uint32_t CreateXFont(const LogFont* logfont, uint32_t styleFlags, uint32_t reserved) {
    if (!logfont) return 0;
    auto font = std::make_unique<XFont>();
    if (!font->Create(logfont, styleFlags)) return 0;
    // The unique_ptr still owns the font here, so a full pool frees it on return.
    const uint32_t handle = GetHandlePools()[POOL_XFONT].Add(font.get());
    if (handle == HandlePool::kNoHandle) return 0;
    font.release();
    return handle;
}

uint32_t CreateXFontByName(const char* face, int height, uint32_t styleFlags, uint32_t reserved) {
    if (!face) return 0;
    LogFont logfont;
    logfont.lfHeight = height;
    logfont.lfWeight = 400;
    logfont.lfCharSet = 1;
    std::strncpy(logfont.lfFaceName, face, sizeof(logfont.lfFaceName) - 1);
    return CreateXFont(&logfont, styleFlags, reserved);
}

XFont* GetXFont(uint32_t font) {
    return static_cast<XFont*>(GetHandlePools()[POOL_XFONT].Get(font));
}

bool DestroyXFont(uint32_t font) {
    XFont* xfont = GetXFont(font);
    if (!xfont) return false;
    // The handle goes first, so it never leads to a deleted font.
    GetHandlePools()[POOL_XFONT].Remove(font);
    delete xfont;
    return true;
}

const LogFont* GetXFontLogFont(uint32_t font) {
    XFont* xfont = GetXFont(font);
    return xfont ? xfont->GetLogFont() : nullptr;
}

int GetXFontHeight(uint32_t font) {
    XFont* xfont = GetXFont(font);
    return xfont ? xfont->GetHeight() : 0;
}

uint64_t MeasureXFontText(uint32_t font, int widthLimit, uint32_t flags, const char* text,
                          int maxChars) {
    XFont* xfont = GetXFont(font);
    if (!xfont || !text || !*text) return 0;
    // The limit is state of the font: set for this measurement, then put back.
    const int previous = xfont->SetWidthLimit(widthLimit);
    const TextExtent extent = xfont->MeasureText(flags, text, maxChars);
    xfont->SetWidthLimit(previous);
    // Height 16 and width 100 give 0x0000001000000064; the uint32_t casts keep a negative width's
    // sign bits out of the height.
    return uint64_t(uint32_t(extent.height)) << 32 | uint32_t(extent.width);
}

bool GetXFontTextX(uint32_t font, const char* text, int index, bool include, int* x) {
    XFont* xfont = GetXFont(font);
    return xfont && xfont->GetTextX(text, index, include, x);
}

bool HitTestXFontText(uint32_t font, const char* text, int x, int* index, int* pastHalf) {
    XFont* xfont = GetXFont(font);
    return xfont && xfont->HitTest(text, x, index, pastHalf);
}
