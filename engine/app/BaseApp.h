// The application shells: BaseApp starts and stops the engine around the
// application's global resources; BaseWnd makes the main window with its root
// widget and runs it, first building the resources still pending with a
// progress frame after each. The framework derives one class from each.
#pragma once

#include "engine/app/EngineStartup.h"
#include "engine/gui/GUI.h"

class BaseApp {
public:
    static const GuiClassInfo classInfo;

    BaseApp() = default;
    virtual const GuiClassInfo* GetClassInfo() const { return &classInfo; }
    virtual ~BaseApp() = default;
    // The application's packs, resource lists and loading window; 0 fails start-up.
    virtual int OnInitGlobalResources() { return 1; }
    virtual void OnRelease() {}

    // 1 when the engine, the resource manager and the global resources all
    // started. Whatever started stays running on failure: call Release anyway.
    int Initialize(InstanceHandle instance, EngineInitInfo* info, const char* banner);
    // Copes with every part that never started.
    int Release(const char* text);

private:
    int m_linkPoll = 0;  // the network links serviced in every message pump
};
