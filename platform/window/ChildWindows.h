// Child windows drawn by the program itself (the HTML panes). A child window
// has no native window of its own on either backend: it may carry pixels of
// its own, which are laid over its top-level window's frame whenever that
// frame is presented, and it takes the mouse before the frame's widgets do.
//
// The z-order of children is their creation order, each SetWindowPos with
// HWND_TOP bringing one in front of its siblings; a child is drawn and
// hit-tested after (in front of) its parent and is cut to its parent's client
// area. Windows of the "static" class are drawn only through their children
// and let the mouse through to what lies beneath, as the system's own static
// control does.
#pragma once

#include "platform/window/PresentSink.h"
#include "platform/window/WindowTypes.h"

namespace platform::window {

// Copies `image` as the child's content, placed at its client origin and cut
// to its client area. False when `child` is not a child window or the image
// has no pixels.
bool SetChildWindowPixels(HWND child, const PresentImage& image);

// The union of the areas of `top`'s client area that its children changed
// since the last call (shown, hidden, moved, resized, raised, destroyed, new
// pixels), in client coordinates; false when nothing changed. The frame loop
// redraws that area, so the frame beneath a child that went away shows again
// and the composed children show on top.
bool TakeChildWindowDirt(HWND top, RECT* dirt);

// The front-most visible child (at any depth) of `top` under a client point
// of `top`; null when only `top` itself is there.
HWND ChildWindowFromPoint(HWND top, POINT client);

}  // namespace platform::window
