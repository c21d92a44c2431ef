#pragma once
// A layout control's event (a button click, Enter in an edit), handed by value
// from the layout panels to the frame and from the frame to the game.

#include <string>

struct ControlEvent {
    int code = 0;  // 528 a click (UIN_BUTTON_CLICK), 514 Enter in an edit control
    int wParam = 0;
    int lParam = 0;
    std::string type;     // the control's type name, such as "Button"
    int id = 0;           // the control's layout id
    std::string keyword;  // the control's layout keyword, such as "KW_TITLE_BAR_BTN_CLOSE"
};
