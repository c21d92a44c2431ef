// How the table's panels and dialogs build their children: each child is
// created, appended at its place, and deleted again when either step fails,
// so a panel's OnCreate only checks for null.
#pragma once

#include <cstdint>
#include <new>

#include "engine/gui/GUI.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"

namespace gamewidgets {

// A widget on an animation, at the animation's size.
template <typename W>
W* AddAnimated(GUI* parent, W* widget, const char* name, const char* animation, int x, int y,
               GUI* owner) {
    if (!widget) return nullptr;
    if (!widget->FromAnimation(name, animation, 0, 0, owner, 0) ||
        !parent->AppendChild(widget, x, y)) {
        delete widget;
        return nullptr;
    }
    return widget;
}
template <typename W>
W* AddAnimated(GUI* parent, W* widget, const char* name, const char* animation, int x, int y) {
    return AddAnimated(parent, widget, name, animation, x, y, parent);
}

// A button (or toggle) on its skin, notifying `parent`.
template <typename B>
B* AddButton(GUI* parent, const char* name, const char* animation, int x, int y) {
    auto* button = new (std::nothrow) B;
    if (!button) return nullptr;
    if (!button->Create(name, animation, parent) || !parent->AppendChild(button, x, y)) {
        delete button;
        return nullptr;
    }
    return button;
}

// A created widget of w x h, appended.
template <typename W>
W* AddSized(GUI* parent, W* widget, const char* name, int w, int h, int x, int y, GUI* owner) {
    if (!widget) return nullptr;
    if (!widget->Create(name, w, h, owner, 0) || !parent->AppendChild(widget, x, y)) {
        delete widget;
        return nullptr;
    }
    return widget;
}

inline uiTextCtrl* AddText(GUI* parent, const char* name, int w, int h, int x, int y,
                           uint32_t colour, GUI* owner) {
    uiTextCtrl* text = AddSized(parent, new (std::nothrow) uiTextCtrl, name, w, h, x, y, owner);
    if (text) text->SetColor(colour);
    return text;
}
inline uiTextCtrl* AddText(GUI* parent, const char* name, int w, int h, int x, int y,
                           uint32_t colour) {
    return AddText(parent, name, w, h, x, y, colour, parent);
}

}  // namespace gamewidgets
