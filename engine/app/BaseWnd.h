// The main-window shell (see BaseApp.h).
#pragma once

#include "engine/gui/GuiKernel.h"

struct WindowCreateInfo {
    const char* m_szCaption = nullptr;  // null or empty: "Unnamed Window."
    int m_nStyle = 0;                   // engine style bits (GuiKernel::CreateWindow)
    int m_nWidth = 0;                   // client size
    int m_nHeight = 0;
    HWND m_hParent = nullptr;  // null: a top-level window centred on the screen
};

class BaseWnd : public GuiKernelOwner {
public:
    static const GuiClassInfo classInfo;

    BaseWnd() = default;
    virtual const GuiClassInfo* GetClassInfo() const { return &classInfo; }
    const char* GetWndClassName() override { return nullptr; }
    void OnPreCreate(WndClassInfo* info) override {}
    // Phase 0 start, 2 one more resource built (percent 0 to 100), 1 done.
    virtual void OnLoadProgress(GuiKernel* root, int phase, int percent) {}
    virtual int LoadResources(GuiKernel* root) { return 1; }
    // The application's widgets (the framework makes its main frame here).
    virtual int InitFramework(GuiKernel* root) { return 1; }
    // Nonzero shows the window.
    virtual int OnInitialized(GuiKernel* root) { return 1; }
    // Nonzero lets a close request destroy the window.
    int OnClose(GuiKernel* root) override { return 1; }
    ~BaseWnd() override = default;

    HWND Create(const char* caption, int width, int height, int style, HWND parent);
    int Destroy();
    // Every mode runs on the calling thread; the framework passes (0, 0, 30, 1).
    int Run(int mode, uint32_t clearColour, int framesPerSecond, int sleep);
    HWND GetHwnd() const { return m_hWnd; }

private:
    GuiKernel* Root() const;
    int LoadPending(GuiKernel* root);

    HWND m_hWnd = nullptr;
};
