#include "engine/app/BaseApp.h"

#include "engine/core/Log.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/ImeModule.h"
#include "engine/res/ResourceManager.h"
#include "platform/link/LinkPump.h"
#include "platform/window/MessageQueue.h"

namespace pw = platform::window;

const GuiClassInfo BaseApp::classInfo = {"BaseApp", sizeof(BaseApp), nullptr};

namespace {

// The resource manager reports build progress to a window through the
// window layer's queue.
void ConnectBuildProgress() {
    BuildProgressSink sink;
    sink.post = [](uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        pw::PostMessage(reinterpret_cast<pw::HWND>(window), message, wParam, lParam);
    };
    sink.dispatchWaiting = [](uintptr_t window) {
        pw::MSG msg;
        if (!pw::PeekMessage(&msg, reinterpret_cast<pw::HWND>(window), 0, 0, pw::PM_REMOVE))
            return false;
        pw::DispatchMessage(&msg);
        return true;
    };
    SetBuildProgressSink(std::move(sink));
}

}  // namespace

int BaseApp::Initialize(InstanceHandle instance, EngineInitInfo* info, const char* banner) {
    if (!banner || !*banner) banner = "PELK'S GAME ENGINE.";
    if (!EngineStartup(ENGINE_VERSION, instance, info, banner)) return 0;
    // Link reports are made on the main thread, from inside every pump of its
    // messages (the frame loop, the loading loop, nested waits); the sockets
    // end the frame loop's wait between frames.
    if (!m_linkPoll) m_linkPoll = pw::AddPollSource([] { PumpLinks(0); }, LinkWaitDescriptors);
    if (!LoadImeModule()) WriteLog(LOG_INFO, "Can't load input method module!");
    if (!GetResourceManager()) {
        WriteLog(LOG_INFO, "Can't create resource manager!");
        return 0;
    }
    ConnectBuildProgress();
    if (!OnInitGlobalResources()) {
        WriteLog(LOG_INFO, "Can't initialize global resources!");
        return 0;
    }
    return 1;
}

// Each step copes with its part never having started (a failed Initialize):
// no roots, no resource manager, no sound module, no log.
int BaseApp::Release(const char* text) {
    GuiKernel::DestroyAll();
    if (m_linkPoll) pw::RemovePollSource(m_linkPoll);
    m_linkPoll = 0;
    OnRelease();
    DestroyResourceManager();
    FreeImeModule();
    EngineShutdown(text ? text : "Successful release.");
    return 1;
}
