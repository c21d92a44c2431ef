/*
 * Holds the main window's handle and takes the window from creation through loading to the frame
 * loop. The root widget is not stored but looked up from the handle when needed, so a window that
 * has gone simply yields no root. Create has to succeed before Run, which loads resources, builds
 * the pending ones with progress frames, makes the widgets and then hands over to the root's own
 * loop.
 */
#include "engine/app/BaseWnd.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/gfx/Painter.h"
#include "engine/res/ResourceManager.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

const GuiClassInfo BaseWnd::classInfo = {"BaseWnd", sizeof(BaseWnd), nullptr};

namespace {

// Shown and brought to the top, neither moved nor sized.
void ShowOnTop(pw::HWND hwnd) {
    pw::SetWindowPos(hwnd, pw::HWND_TOP, 0, 0, 0, 0,
                     pw::SWP_NOMOVE | pw::SWP_NOSIZE | pw::SWP_SHOWWINDOW);
}

}  // namespace

GuiKernel* BaseWnd::Root() const {
    return pw::IsWindow(m_hWnd) ? GuiKernel::FromHwnd(m_hWnd) : nullptr;
}

// While the window lives, a further call returns its handle and ignores the new arguments. The new
// root is deleted here only if its window could not be made.
HWND BaseWnd::Create(const char* caption, int width, int height, int style, HWND parent) {
    if (Root()) return m_hWnd;
    GuiKernel* root = new (std::nothrow) GuiKernel(this);
    if (!root) {
        WriteLog(LOG_INFO, "Can't new framework interfaces!");
        return nullptr;
    }
    HWND hwnd = root->CreateWindow(caption, width, height, style, parent);
    if (!hwnd) {
        delete root;
        WriteLog(LOG_INFO, "Can't create framework interfaces!");
        return nullptr;
    }
    m_hWnd = hwnd;
    return hwnd;
}

int BaseWnd::Destroy() {
    GuiKernel* root = Root();
    // Cleared before the root is destroyed, so calls back into this object during teardown no
    // longer find a window.
    m_hWnd = nullptr;
    return root ? root->Destroy() : 0;
}

// Builds the pending resources one by one with a progress frame after each;
// 1 to go on, 0 on failure, -1 when the quit message came or the window went.
int BaseWnd::LoadPending(GuiKernel* root) {
    ResourceManager* manager = GetResourceManager();
    // Taken once, as the base for each percentage: with 8 pending at the start and 6 remaining, (8
    // - 6) / 8 gives 25.
    int total = manager->GetPendingCount();
    if (total <= 0) return 1;
    ShowOnTop(m_hWnd);
    OnLoadProgress(root, 0, 0);
    Painter* painter = root->GetKernelPainter();
    if (!painter) return 0;
    for (;;) {
        pw::MSG msg;
        while (pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE)) {
            if (msg.message == pw::WM_QUIT) return -1;
            pw::DispatchMessage(&msg);
        }
        // A handler closed the window: loading ends as the frame loop would,
        // and nothing is drawn into a window that is gone.
        if (!pw::IsWindow(m_hWnd)) return -1;
        int remaining = manager->BuildNextResource();
        if (remaining < 0) {
            WriteLog(LOG_INFO, "Can't build framework resources!");
            return 0;
        }
        auto percent = static_cast<int>(static_cast<float>(total - remaining) /
                                        static_cast<float>(total) * 100.0f);
        OnLoadProgress(root, 2, percent);
        painter->BeginScene(0);
        painter->Clear(0xFF000000);
        root->Draw();
        painter->EndScene(1);
        // Tested after drawing, so the frame for 100 percent is shown too.
        if (remaining == 0) break;
    }
    OnLoadProgress(root, 1, 0);
    return 1;
}

int BaseWnd::Run(int mode, uint32_t clearColour, int framesPerSecond, int sleep) {
    GuiKernel* root = Root();
    if (!root || root->IsRunning()) return 0;
    if (!LoadResources(root)) {
        WriteLog(LOG_INFO, "Can't load framework resources!");
        return 0;
    }
    // LoadPending uses the manager without a null check of its own.
    if (!GetResourceManager()) {
        WriteLog(LOG_INFO, "Can't access resource manager!");
        return 0;
    }
    int loaded = LoadPending(root);
    // A quit or a closed window during loading is a normal end and returns 1; a failed build or a
    // missing painter returns 0.
    if (loaded <= 0) return loaded < 0 ? 1 : 0;
    if (!InitFramework(root)) {
        WriteLog(LOG_INFO, "Can't initialize framework!");
        return 0;
    }
    if (OnInitialized(root)) ShowOnTop(m_hWnd);
    return root->Run(mode, clearColour, framesPerSecond, sleep);
}
