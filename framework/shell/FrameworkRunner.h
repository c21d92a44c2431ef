#pragma once
// The framework's entry point and shells. RunFramework owns the whole run:
// working folder, link library, layout document, engine, main window, frame
// loop, and the teardown in reverse.

#include "engine/app/BaseApp.h"
#include "engine/app/BaseWnd.h"
#include "engine/core/IniParser.h"
#include "framework/base/FrameInterface.h"
#include "platform/link/Link.h"
#include "platform/window/WindowTypes.h"

class GameModule;
class MainFrame;

// 0 after a run, -1 when the link library can't be loaded under either name.
int RunFramework(InstanceHandle instance, GameModule* module);

// 0 and the main frame once it is constructed (before its creation ends, so
// the game can fetch it while its table is built); 1 and null before.
int GetFrameInterface(FrameInterface** out);

// The game module of the run; null outside it.
GameModule* GetGameModule();

// Loads the framework's global resources behind the loading window.
class FrameworkApp : public BaseApp {
public:
    int OnInitGlobalResources() override;
    void OnRelease() override {}
    HWND GetLoadWindow() const { return m_hLoadWnd; }

private:
    HWND m_hLoadWnd = nullptr;
};

// Makes the main frame as the root's child and passes it close requests.
class FrameworkWnd : public BaseWnd {
public:
    explicit FrameworkWnd(RXNInterfaceFn linkInterface) : m_linkInterface(linkInterface) {}
    ~FrameworkWnd() override;
    int InitFramework(GuiKernel* root) override;
    int OnClose(GuiKernel* root) override;
    MainFrame* GetMainFrame() const { return m_pMainFrame; }

private:
    RXNInterfaceFn m_linkInterface;
    MainFrame* m_pMainFrame = nullptr;
};

// The loading window: 136 x 130, centred in the work area, showing the
// picture Layout.ini names ([LOADWND] RESLOADING, "Res\Loading.bmp").
HWND CreateLoadWindow();
