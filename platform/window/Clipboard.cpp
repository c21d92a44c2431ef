/*
 * Passes GBK text to and from the active window system; a null destination fails before that is
 * asked.
 */
#include "platform/window/Clipboard.h"

#include "platform/window/WindowSystem.h"

namespace platform::window {

bool SetClipboardText(std::string_view gbk) {
    return ActiveWindowSystem().SetClipboard(gbk);
}

bool GetClipboardText(std::string* gbk) {
    return gbk && ActiveWindowSystem().GetClipboard(gbk);
}

}  // namespace platform::window
