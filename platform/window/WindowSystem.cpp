/*
 * Holds the one running backend in g_system, starts it on first use and swaps it on request.
 * ActiveWindowSystem tries the chosen backend first and then the table in order, while
 * SelectWindowSystem clears the windows, stops the old backend and starts the new one by name. If
 * the new one does not start, the previous backend is started again by name.
 */
#include "platform/window/WindowSystem.h"

#include <cstring>

#include "platform/window/Backend.h"

namespace platform::window {
namespace {

// In the order they are tried when the named one cannot start.
const WindowSystemEntry kWindowSystems[] = {
    {"sdl", "SDL2 windows on the desktop", CreateSdlWindowSystem},
    {"headless", "in-memory windows for tests and runs without a display",
     CreateHeadlessWindowSystem},
};

std::unique_ptr<WindowSystem> g_system;

std::unique_ptr<WindowSystem> Start(const char* name) {
    for (const WindowSystemEntry& entry : kWindowSystems)
        if (std::strcmp(entry.name, name) == 0) return entry.create();
    return nullptr;
}

}  // namespace

WindowSystem& ActiveWindowSystem() {
    if (!g_system) {
        g_system = Start(ChooseWindowBackend() == WindowBackend::Sdl ? "sdl" : "headless");
        for (const WindowSystemEntry& entry : kWindowSystems) {
            if (g_system) break;
            g_system = entry.create();
        }
    }
    return *g_system;
}

bool SelectWindowSystem(const char* name) {
    if (!name) return false;
    if (g_system && std::strcmp(g_system->Name(), name) == 0) {
        ResetWindows();
        return true;
    }
    if (g_system) ResetWindows();
    // Only one SDL video subsystem can run, so the old backend stops first.
    std::unique_ptr<WindowSystem> previous = std::move(g_system);
    std::string previousName = previous ? previous->Name() : "";
    previous.reset();
    g_system = Start(name);
    // The previous object is already destroyed, so this is a fresh instance, without the windows
    // the old one had.
    if (!g_system && !previousName.empty()) g_system = Start(previousName.c_str());
    return g_system && std::strcmp(g_system->Name(), name) == 0;
}

}  // namespace platform::window
