#include "platform/window/MessageBox.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/window/WindowSystem.h"

namespace platform::window {
namespace {

std::mutex g_recordLock;
std::vector<RecordedMessageBox> g_recorded;
int g_answer = MB_IDNO;

}  // namespace

int ShowMessageBox(uintptr_t owner, const char* text, const char* caption, unsigned type) {
    // The window system in use decides: a program that chose the headless
    // system records its boxes even when a desktop is there.
    int answer = 0;
    if (ActiveWindowSystem().ShowBox(text, caption, type, &answer)) return answer;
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
