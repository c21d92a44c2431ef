#include "platform/window/MessageBox.h"

#include <SDL.h>
#include <iconv.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/window/Backend.h"

namespace platform::window {
namespace {

std::mutex g_recordLock;
std::vector<RecordedMessageBox> g_recorded;
int g_answer = MB_IDNO;

std::string GbkToUtf8(const char* text) {
    std::string in = text ? text : "";
    iconv_t opened = ::iconv_open("UTF-8", "GBK");
    if (opened == reinterpret_cast<iconv_t>(-1)) return in;
    std::unique_ptr<void, int (*)(iconv_t)> cd(opened, ::iconv_close);
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0 &&
           ::iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
        if (errno == E2BIG) break;
        // Not GBK: show the byte as '?' instead of dropping the rest.
        ++src;
        --srcLeft;
        if (dstLeft == 0) break;
        *dst++ = '?';
        --dstLeft;
    }
    out.resize(out.size() - dstLeft);
    return out;
}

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
    std::string message = GbkToUtf8(text);
    std::string title = GbkToUtf8(caption);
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
