// A framed panel hosting a web view (the prize page): the view lives in a
// native child window laid 16 pixels inside the frame, with a close button
// on the frame.
#pragma once

#include "engine/gui/uiStyleCtrl.h"
#include "platform/window/WindowTypes.h"

class uiButton;

class HtmlViewPanel : public uiStyleCtrl {
public:
    ~HtmlViewPanel() override;

    int OnCreate(int width, int height) override;
    void OnSize(int width, int height) override;
    void OnMove(int x, int y) override;
    void OnShow(int visible) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    // Moves the native window along with the panel (the flag is not used).
    virtual void ShowNative(int show);

    // 0 for null or empty content; otherwise navigates and re-places the view.
    int Navigate(const char* content);
    platform::window::HWND GetNativeWindow() const { return m_hNative; }
    uiButton* GetCloseButton() const { return m_pClose; }

private:
    platform::window::HWND m_hNative = nullptr;
    uiButton* m_pClose = nullptr;
};
