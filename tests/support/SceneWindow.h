#pragma once
// A headless window of its own size with a painter presenting to a sink and
// a root bound to both: the stage of the scene tests that draw real data and
// save what they drew as a PNG.
#include <gtest/gtest.h>

#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace testsupport {

inline LRESULT SceneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    namespace pw = platform::window;
    if (message == pw::WM_PAINT) {
        pw::ValidateWindow(hwnd);
        return 0;
    }
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

class SceneWindow {
public:
    SceneWindow(int width, int height) : sink(width, height), m_width(width), m_height(height) {}
    // Opens the window and binds the root; a test failure when it cannot.
    void Open(const char* className) {
        namespace pw = platform::window;
        ASSERT_TRUE(pw::headless::Use());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = SceneProc;
        wc.lpszClassName = className;
        pw::RegisterClass(wc);
        hwnd = pw::CreateWindowEx(0, className, "scene", pw::WS_POPUP | pw::WS_VISIBLE, 0, 0,
                                  m_width, m_height, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        painter = CreatePainter(&sink, m_width, m_height);
        ASSERT_NE(nullptr, painter);
        root.AttachWindow(hwnd, painter, m_width, m_height);
    }
    // The tree goes before the painter it draws with.
    void Close() {
        while (GUI* child = root.GetChildAt(0)) delete child;
        ReleasePainter(&painter);
        platform::window::DestroyWindow(hwnd);
    }

    platform::window::HeadlessPresentSink sink;
    Painter* painter = nullptr;
    HWND hwnd = nullptr;
    GuiKernel root;

private:
    int m_width;
    int m_height;
};

}  // namespace testsupport
