// Screenshots without a name of their own are saved as "Shot%03d.%s" in
// the working folder (the program's folder), in the format of their code
// (SaveTexture; any unknown code saves the own format as "ZGF").
#pragma once

#include <string>

#include "engine/gfx/ImageCodecs.h"

// The absolute name of the next screenshot of that format. Numbering
// starts at the count of existing "Shot???.EXT" files (letter case
// ignored) and takes the first number at or above it whose file does not
// exist, so no screenshot is ever overwritten.
std::string NextScreenshotName(ImageFormat format);
