// CfgTitleBar: the layout panel of the window's own title bar. A press on
// the bar drags the window, a double click maximises it to the work area or
// restores it, and its close button asks the window to close (the main frame
// decides). Of its restore and maximise buttons only the one that applies
// shows.
#pragma once

#include "framework/panels/CfgGui.h"

class CfgTitleBar : public CfgGui {
public:
    static const GuiClassInfo classInfo;

    CfgTitleBar() = default;
    ~CfgTitleBar() override;
    const GuiClassInfo* GetClassInfo() const override;

    int OnCreate(int width, int height) override;
    void OnLButton(int x, int y, int state) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    // Sets the buttons and, when the state changes, the window: the whole
    // work area, or the start size centred in it. Always 1.
    int SetMaximized(int on);
    int IsMaximized() const { return m_bMaximized; }

private:
    int m_bMaximized = 0;
};
