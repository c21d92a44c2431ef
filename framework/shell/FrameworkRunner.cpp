/*
 * Brings the client up and takes it down again around a single frame loop. RunFramework keeps the
 * game module, the layout document and the main window in file-level pointers, and the loading
 * window, FrameworkApp and FrameworkWnd pick up what they need from there, so module and layout
 * have to be set before the engine starts. FrameworkApp attaches the module's resources and then
 * the framework's own pack, while FrameworkWnd builds the MainFrame and hands it to the control
 * tree. The pointers are null again once the run ends.
 */
#include "framework/shell/FrameworkRunner.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Environment.h"
#include "engine/core/Log.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/Texture.h"
#include "engine/pack/FileData.h"
#include "engine/res/ResourceManager.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/GameModule.h"
#include "framework/base/LayoutConfig.h"
#include "framework/net/ProtocolSettings.h"
#include "framework/panels/WidgetPool.h"
#include "framework/shell/MainFrame.h"
#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;
namespace pm = platform::modules;

namespace {

constexpr const char* kFrameworkVersion = "1.0.607.0";
constexpr const char* kDefaultLinkLibrary = "Corvex.dll";
constexpr int kLoadWidth = 136;
constexpr int kLoadHeight = 130;

GameModule* g_module = nullptr;
IIniParser* g_layout = nullptr;
// Points at a local variable of RunFramework, so it is valid only between that window's
// construction and the reset that follows its Destroy.
FrameworkWnd* g_window = nullptr;

// ---- the loading window ----

std::unique_ptr<Texture> g_loadPicture;

LRESULT LoadWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case pw::WM_CREATE: {
            // The layout document may be missing altogether, and the fixed path then stands in for
            // the configured one.
            const char* name = g_layout
                                   ? g_layout->GetValue("LOADWND", "RESLOADING", "Res\\Loading.bmp")
                                   : "Res\\Loading.bmp";
            size_t size = 0;
            void* data = LoadFileData(GetFullPath(name), &size, true);
            if (data) {
                // The decoded picture outlives this message, while the raw file buffer is given
                // back at once. If decoding yields nothing, the pointer stays null and painting
                // skips the picture.
                g_loadPicture = DecodeImage(static_cast<const uint8_t*>(data), size);
                FreeFileBuffer(data);
            }
            return 0;
        }
        case pw::WM_PAINT: {
            pw::PresentSink* sink = pw::GetWindowPresentSink(hwnd);
            if (sink && g_loadPicture) {
                pw::PresentImage image;
                image.pixels = g_loadPicture->GetPixels();
                image.strideBytes = g_loadPicture->GetStrideBytes();
                image.width = g_loadPicture->GetWidth();
                image.height = g_loadPicture->GetHeight();
                // The picture is clipped to the window, not scaled: one of 200 x 100 is presented
                // as 136 x 100 from its top left corner.
                int w = std::min(kLoadWidth, image.width), h = std::min(kLoadHeight, image.height);
                sink->Present(image, 0, 0, w, h, 0, 0);
            }
            // Validation also happens when nothing was drawn, because an area left invalid would
            // keep bringing paint messages.
            pw::ValidateWindow(hwnd);
            return 0;
        }
        case pw::WM_DESTROY:
            g_loadPicture.reset();
            return 0;
        default:
            return pw::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

GameModule* GetGameModule() {
    return g_module;
}

HWND CreateLoadWindow() {
    pw::WNDCLASS wc;
    wc.lpfnWndProc = LoadWndProc;
    wc.hCursor = pw::LoadCursor(pw::IDC_ARROW);
    wc.lpszClassName = "LoadWnd";
    pw::RegisterClass(wc);  // a second registration keeps the first class
    pw::RECT work;
    pw::GetWorkArea(&work);
    // Half of the free space goes on each side, offset by the work area's own origin. A work area
    // 1920 wide starting at 0 gives x = (1920 - 136) / 2 = 892.
    int x = work.left + (work.right - work.left - kLoadWidth) / 2;
    int y = work.top + (work.bottom - work.top - kLoadHeight) / 2;
    return pw::CreateWindowEx(0, "LoadWnd", "LoadWnd", pw::WS_POPUP, x, y, kLoadWidth, kLoadHeight,
                              nullptr, nullptr);
}

// ---- FrameworkApp ----

int FrameworkApp::OnInitGlobalResources() {
    WriteLog(LOG_INFO, "FrameworkVersion: %s", kFrameworkVersion);
    if (!m_hLoadWnd) m_hLoadWnd = CreateLoadWindow();
    if (m_hLoadWnd) {
        pw::ShowWindow(m_hLoadWnd, pw::SW_SHOW);
        // Paints the window right now, since the loading below runs without returning to a message
        // loop.
        pw::UpdateWindow(m_hLoadWnd);
    }
    if (!g_module || !g_module->AttachUserResources()) {
        WriteLog(LOG_INFO, "Can't attach user resources!");
        return 0;
    }
    const std::string pack = GetFullPath("Framework.Dat");
    if (!AttachPack(pack.c_str(), nullptr, false)) {
        WriteLog(LOG_INFO, "Can't find framework resources! Source: %s", pack.c_str());
        return 0;
    }
    size_t size = 0;
    void* list = LoadFileData("Framework.xml", &size, false);
    int loaded = list && LoadResourceList(static_cast<const char*>(list),
                                          static_cast<uint32_t>(size), nullptr, 0);
    // The buffer is released before the result is looked at, so success and failure both pass
    // through the same release.
    FreeFileBuffer(list);
    if (!loaded) {
        WriteLog(LOG_INFO, "Loading resources %s failure!", pack.c_str());
        return 0;
    }
    if (!BuildResources(0, 1124)) {
        WriteLog(LOG_INFO, "Can't build framework resources!");
        return 0;
    }
    if (m_hLoadWnd) pw::ShowWindow(m_hLoadWnd, pw::SW_HIDE);
    return 1;
}

// ---- FrameworkWnd ----

FrameworkWnd::~FrameworkWnd() = default;

// Builds the frame from the protocol settings, the link library's interface function and the game
// module, at the root's current size. Until AppendChild succeeds the frame belongs to this method,
// which deletes it and clears the pointer on each failure, so GetMainFrame never returns a deleted
// frame from here.
int FrameworkWnd::InitFramework(GuiKernel* root) {
    ProtocolSettings settings;
    std::string error;
    if (!LoadProtocolSettings(ProtocolSettingsPath(), &settings, &error)) {
        WriteLog(LOG_INFO, "%s", error.c_str());
        WriteLog(LOG_INFO, "Can't create framework!");
        return 0;
    }
    m_pMainFrame = new (std::nothrow) MainFrame(settings, m_linkInterface, g_module);
    if (!m_pMainFrame || !m_pMainFrame->Create("游戏客户端主框架", root->GetWidth(),
                                               root->GetHeight(), nullptr, 0)) {
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
        WriteLog(LOG_INFO, "Can't create framework!");
        return 0;
    }
    // The tree owns the frame from here; a refused creation deletes nothing.
    int created = root->AppendChild(m_pMainFrame, 0, 0);
    if (!created) {
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
    }
    return created;
}

int FrameworkWnd::OnClose(GuiKernel*) {
    return m_pMainFrame ? m_pMainFrame->RequestClose() : 1;
}

// The window's pointer is set as soon as the frame's constructor returns. The second lookup covers
// a frame that has registered itself in its own OnCreate.
int GetFrameInterface(FrameInterface** out) {
    MainFrame* frame = g_window ? g_window->GetMainFrame() : nullptr;
    if (!frame) frame = GetMainFrame();
    *out = frame;
    return frame ? 0 : 1;
}

// ---- RunFramework ----

int RunFramework(InstanceHandle instance, GameModule* module) {
    SetWorkFolder(nullptr);
    g_module = module;

    const char* name = module ? module->GetLinkLibraryName() : nullptr;
    // A null module, a null name and an empty name all lead to the default library. A named
    // library that fails to load gets the same fallback on the next line.
    pm::LoadedModule* link = pm::LoadModule(name && *name ? name : kDefaultLinkLibrary);
    if (!link) link = pm::LoadModule(kDefaultLinkLibrary);
    if (!link) {
        g_module = nullptr;
        return -1;
    }
    // These three addresses lie inside the link library, which therefore has to stay loaded until
    // the frame is gone and cleanup has been called.
    auto startup = pm::GetModuleFunction<RXNStartupFn>(link, "RXNStartup");
    auto cleanup = pm::GetModuleFunction<RXNCleanupFn>(link, "RXNCleanup");
    auto linkInterface = pm::GetModuleFunction<RXNInterfaceFn>(link, "RXNInterface");
    if (startup) startup();

    int size = 0;
    const char* layout = module ? module->GetLayoutFileName(&size) : nullptr;
    g_layout = CreateIniParser();
    SetLayoutIni(g_layout);
    if (g_layout) {
        // The size tells how to read the pointer: 0 means a file name, or null for Layout.ini, and
        // another value means the layout itself in memory with that many bytes.
        if (size == 0) {
            g_layout->LoadFile(layout ? layout : GetFullPath("Layout.ini"), 0);
        } else {
            g_layout->LoadData(layout, static_cast<size_t>(size), 0);
        }
    }

    EngineInitInfo info;
    // The engine starts only when the module supplies its parameters. Once it has, Release and
    // ExitInstance below run even if Initialize or the window creation failed.
    if (module && module->FillEngineParams(&info)) {
        FrameworkApp app;
        if (app.Initialize(instance, &info, nullptr)) {
            WindowCreateInfo window;
            if (module->FillWindowParams(&window)) {
                pw::RECT work;
                pw::GetWorkArea(&work);
                // The requested size is only ever reduced: 1280 x 1024 in a work area of 1920 x
                // 1000 becomes 1280 x 1000.
                window.m_nWidth = std::min(window.m_nWidth, work.right - work.left);
                window.m_nHeight = std::min(window.m_nHeight, work.bottom - work.top);
                SetWindowStartSize(window.m_nWidth, window.m_nHeight);
                FrameworkWnd wnd(linkInterface);
                // Set before Create, so that GetFrameInterface can already reach the frame while
                // the window is being built.
                g_window = &wnd;
                if (wnd.Create(window.m_szCaption, window.m_nWidth, window.m_nHeight,
                               window.m_nStyle, window.m_hParent))
                    wnd.Run(0, 0, 30, 1);
                // Released layout widgets wait in the pools outside the tree,
                // holding fonts and the web panes' windows: they go while the
                // window and the engine are still there.
                ClearWidgetPools();
                wnd.Destroy();
                g_window = nullptr;
            }
        }
        app.Release(nullptr);
        module->ExitInstance();
    }

    ClearControlConfigs();
    // The shared layout pointer is withdrawn before the document is released, so that later
    // lookups don't get a dead parser.
    SetLayoutIni(nullptr);
    if (g_layout) g_layout->Release();
    g_layout = nullptr;
    if (cleanup) cleanup();
    pm::FreeModule(link);
    g_module = nullptr;
    return 0;
}
