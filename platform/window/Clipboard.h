// The clipboard's text (CF_TEXT). Text is GBK inside the program; the window
// system holds it as UTF-8, and the conversion happens here.
#pragma once

#include <string>
#include <string_view>

namespace platform::window {

// Replaces the clipboard's content with `gbk`; false when the clipboard
// cannot be had.
bool SetClipboardText(std::string_view gbk);
// The clipboard's text as GBK; false when there is none or the clipboard
// cannot be had.
bool GetClipboardText(std::string* gbk);

}  // namespace platform::window
