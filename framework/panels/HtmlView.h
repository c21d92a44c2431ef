// HtmlView: a web pane showing one address (the advertisement pane). Its
// browser lives in a native child window ("static") laid over the frame one
// pixel inside the widget, and is reached through the HTML view registry.
#pragma once

#include "framework/panels/NativePane.h"
#include "platform/window/WindowTypes.h"

class HtmlView : public NativePane {
public:
    HtmlView() = default;
    ~HtmlView() override;

    int OnCreate(int width, int height) override;
    void OnSize(int width, int height) override;
    void OnDragged() override;
    void OnShow(int visible) override;
    void ShowNative(bool show) override;

    // 0 for a null or empty address; the page has no scroll bars.
    int Navigate(const char* url);
    platform::window::HWND GetWindow() const { return m_hWindow; }

private:
    platform::window::HWND m_hWindow = nullptr;
};
