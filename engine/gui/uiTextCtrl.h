// uiTextCtrl: one GBK text drawn with a glyph font, a colour and an alignment
// inside the widget; by default the widget takes the size of its text.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"

class uiTextCtrl : public GUI {
public:
    static const GuiClassInfo classInfo;

    uiTextCtrl();
    ~uiTextCtrl() override;
    const GuiClassInfo* GetClassInfo() const override;

    // The first `count` characters (0 = all); null or "" empties the text
    // without measuring. Returns the characters inserted.
    int SetText(const char* text, int count);
    int SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Clear();
    const char* GetText() const;
    // 0 takes the painter's default font (the widget must be attached).
    // Measures the text and, with auto-size, resizes to it. The previous font.
    uint32_t SetFont(uint32_t font);
    void SetAutoSize(int on);
    uint32_t SetColor(uint32_t colour);
    uint32_t GetColor() const;
    // Below 0 left or top, 0 centre, above 0 right or bottom.
    void SetAlign(int horizontal, int vertical);

    int OnDraw(int x, int y, int width, int height) override;

private:
    struct Record;
    Record& State() const;
    void Measure();
};
