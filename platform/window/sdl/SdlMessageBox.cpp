// Message boxes on the desktop: SDL2's own modal boxes, GBK texts turned into
// UTF-8. Yes/No boxes map Escape to No and Return to Yes.
#include "platform/window/sdl/SdlMessageBox.h"

#include <SDL.h>

#include <string>

#include "platform/text/GbkText.h"
#include "platform/window/MessageBox.h"

namespace platform::window {
namespace {

Uint32 SdlIconFlags(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING:
            return SDL_MESSAGEBOX_WARNING;
        default:
            return SDL_MESSAGEBOX_INFORMATION;
    }
}

}  // namespace

int ShowSdlMessageBox(const char* text, const char* caption, unsigned type) {
    std::string message = text::GbkToUtf8(text ? text : "");
    std::string title = text::GbkToUtf8(caption ? caption : "");
    if ((type & 0x0F) != MB_YESNO) {
        SDL_ShowSimpleMessageBox(SdlIconFlags(type), title.c_str(), message.c_str(), nullptr);
        return MB_IDOK;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MB_IDNO, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MB_IDYES, "Yes"},
    };
    SDL_MessageBoxData data{
        SdlIconFlags(type), nullptr, title.c_str(), message.c_str(), 2, buttons, nullptr};
    int answer = MB_IDNO;
    if (SDL_ShowMessageBox(&data, &answer) != 0) return MB_IDNO;
    return answer == MB_IDYES ? MB_IDYES : MB_IDNO;
}

}  // namespace platform::window
