// MessageBox: the program's modal message boxes.
//
// On a desktop (the SDL backend, see Backend.h) a real box is shown through
// SDL2 and the call waits for the user. Headless, and in every test, the box
// is only recorded and answered at once, so nothing ever blocks: an OK box
// answers MB_IDOK, a Yes/No box the recorded answer (MB_IDNO unless a test
// chose another), so a headless run never ends itself on a question.
//
// Texts and captions are GBK, as everywhere in the program; they are turned
// into UTF-8 only for SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::window {

// Box types: one button set plus one icon.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// Answers.
constexpr int MB_IDOK = 1;
constexpr int MB_IDYES = 6;
constexpr int MB_IDNO = 7;

// Shows a box owned by `owner` (a window handle; 0 for none) and returns the
// answer.
int ShowMessageBox(uintptr_t owner, const char* text, const char* caption, unsigned type);

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    unsigned type = 0;
    bool operator==(const RecordedMessageBox&) const = default;
};

// The boxes recorded since the last call, oldest first; the record is
// emptied.
std::vector<RecordedMessageBox> TakeRecordedMessageBoxes();
// The answer recorded Yes/No boxes give from now on.
void SetRecordedAnswer(int answer);

}  // namespace platform::window
