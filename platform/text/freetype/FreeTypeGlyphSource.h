// The installed fonts: fontconfig picks the face, FreeType renders it.
#pragma once

#include <memory>

#include "platform/text/GlyphSource.h"

namespace text {

std::unique_ptr<GlyphSource> OpenFreeTypeGlyphSource(const LogFont& font, uint32_t format);

}  // namespace text
