// A glyph source with fixed metrics for unit tests: no font files, the same
// glyphs on every machine.
//   Metrics for a LogFont of height h (12 when 0): tmHeight h, tmAscent
//   h − h / 6, tmAveCharWidth h / 2 (lfWidth when that is set, even above
//   the maximum, so tests can make characters wider than any limit),
//   tmMaxCharWidth h.
//   Every code but the space (0x20) and NUL has a solid box one pixel in from
//   the cell on every side: left 1, top 1, width (cell width − 2), height
//   (h − 2), where the cell width is tmMaxCharWidth for codes above 0x80 and
//   tmAveCharWidth otherwise. Grey glyphs are level 64 except for the last
//   column, which is level 32.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/text/GlyphSource.h"

namespace text {

std::unique_ptr<GlyphSource> OpenSyntheticGlyphSource(const LogFont& font, uint32_t format);

// Glyph bitmaps written by synthetic sources since the process started.
uint64_t SyntheticGlyphRenders();

}  // namespace text
