// A modal message box on the desktop (MessageBox.h types and answers).
#pragma once

namespace platform::window {

int ShowSdlMessageBox(const char* text, const char* caption, unsigned type);

}  // namespace platform::window
