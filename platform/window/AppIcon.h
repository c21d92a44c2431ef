// The pixels behind an icon handle, for a backend that hands the window's
// icon to the desktop. The program ships no icon file: the application icon
// (IDI_APPLICATION) is drawn here, two playing cards fanned out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace platform::window {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // rows top to bottom, straight (not premultiplied) alpha
};

// Empty for a handle that is no icon of ours.
IconImage GetIconImage(HICON icon);

}  // namespace platform::window
