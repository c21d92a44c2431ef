#include "platform/window/Backend.h"

#include <cstdlib>
#include <cstring>

namespace platform::window {

WindowBackend ChooseWindowBackend() {
    if (const char* name = std::getenv("CLIENT_WINDOW_BACKEND")) {
        if (std::strcmp(name, "headless") == 0) return WindowBackend::Headless;
        if (std::strcmp(name, "sdl") == 0) return WindowBackend::Sdl;
    }
    auto set = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") ? WindowBackend::Sdl : WindowBackend::Headless;
}

}  // namespace platform::window
