// uiEditCtrl: the single-line GBK text entry. A caret blinking every 500 ms
// while the control has the keyboard focus, a selection between the caret and
// an anchor (by mouse drag, Shift and Ctrl+A), horizontal scrolling that keeps
// the caret in view, CF_TEXT copy, cut and paste, deletion that never splits a
// double-byte character, and input-method characters (WM_IME_CHAR) with the
// composition window placed at the caret as the control takes the focus and
// as the composition changes. The unfinished composition is drawn underlined
// at the caret, since the input methods of the Linux desktop leave that to
// the program.
//
// The owner hears of focus (UIN_EDIT_FOCUS), Enter, Tab and Escape, every
// typed character before it is inserted (UIN_EDIT_CHAR; a nonzero answer
// rejects it) and every change by keyboard or clipboard (UIN_EDIT_CHANGE).
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/GUI.h"

class uiEditCtrl : public GUI {
public:
    static const GuiClassInfo classInfo;
    static constexpr uint32_t kBlinkPeriod = 500;

    uiEditCtrl();
    ~uiEditCtrl() override;
    const GuiClassInfo* GetClassInfo() const override;

    // Clear, then InsertText.
    int SetText(const char* text, int count, int select);
    // The first `count` characters (0 = all) at the caret, CR and LF left out;
    // the caret goes behind them, and with `select` they stay selected.
    // Reports no change. The characters inserted.
    int InsertText(const char* text, int count, int select);
    int ReplaceSelection(const char* text, int count, int select);
    void Clear();
    const char* GetText() const;
    int GetCharCount() const;
    int GetCaret() const;
    int GetAnchor() const;
    int GetFirstVisible() const;
    // Moves the caret to a character index and scrolls it into view, keeping
    // `back` more characters visible on the left when scrolling left.
    int SetCaret(int index, int back);
    int DeleteSelection();
    // Places the selection on the clipboard (and with `cut` deletes it); the
    // characters copied, 0 without a selection or clipboard.
    int Copy(int cut);
    int Paste(int select);
    // Whole characters of the selection that fit in size - 1 bytes, and a NUL;
    // returns the number of selected characters.
    int GetSelectedText(char* buffer, int size) const;
    uint32_t SetCaretColor(uint32_t colour);
    uint32_t SetTextColor(uint32_t colour);

    virtual int FilterChar(unsigned character);
    virtual int OnTextChanged();

    // While focused, turns the caret's blink phase when it is due.
    int Update(float dt) override;
    int OnDraw(int x, int y, int width, int height) override;
    void OnLButton(int x, int y, int state) override;
    void OnMouseMove(int x, int y) override;
    void OnRoleChanged(int role, int gained) override;
    void OnKey(unsigned key, LPARAM lParam, int down) override;
    void OnChar(unsigned character, LPARAM lParam) override;
    int OnImeMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    struct State;
    State& S() const;
    void EnsureFont();
    int TextX(int index, bool include) const;
    int CaretFromPoint(int textX) const;
    void RestartBlink();
    void PlaceImeWindow();
    void SetComposition(std::string text, int caret);
    void DrawComposition(const Rect& visible, int x, int y, int height);
};
