#include "platform/window/MessageBox.h"

#include <SDL.h>

#include <memory>
#include <mutex>
#include <utility>

#include "platform/text/GbkText.h"
#include "platform/window/Backend.h"

namespace platform::window {
namespace {

std::mutex g_recordLock;
std::vector<RecordedMessageBox> g_recorded;
int g_answer = MB_IDNO;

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

int ShowSdlBox(const char* text, const char* caption, unsigned type) {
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

}  // namespace

int ShowMessageBox(uintptr_t owner, const char* text, const char* caption, unsigned type) {
    if (ChooseWindowBackend() == WindowBackend::Sdl) return ShowSdlBox(text, caption, type);
    std::lock_guard<std::mutex> hold(g_recordLock);
    g_recorded.push_back({text ? text : "", caption ? caption : "", type});
    return (type & 0x0F) == MB_YESNO ? g_answer : MB_IDOK;
}

std::vector<RecordedMessageBox> TakeRecordedMessageBoxes() {
    std::lock_guard<std::mutex> hold(g_recordLock);
    return std::exchange(g_recorded, {});
}

void SetRecordedAnswer(int answer) {
    std::lock_guard<std::mutex> hold(g_recordLock);
    g_answer = answer;
}

}  // namespace platform::window
