// Screenshots: an image saved under a given name, or as "Shot%03d.%s" in
// the working folder (the program's folder).
#pragma once

#include <string>

#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/Texture.h"

// The absolute name of the next screenshot of that format. Numbering
// starts at the count of existing "Shot???.EXT" files (letter case
// ignored) and takes the first number at or above it whose file does not
// exist, so no screenshot is ever overwritten.
std::string NextScreenshotName(ImageFormat format);

// Saves the image under name (used as it is, relative names against the
// current folder) or, without one, under NextScreenshotName. The format
// comes from the code's low byte; any other value saves the own format,
// compressed, as "ZGF".
bool SaveScreenshot(const Texture& image, const char* name, int code);
