/*
 * Picks the window backend from environment variables, read afresh on each call; a recognised name
 * wins over display detection.
 */
#include "platform/window/Backend.h"

#include <cstdlib>
#include <cstring>

namespace platform::window {
namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as unset.
    return value && *value;
}

const char* NamedBackend() {
    const char* name = std::getenv("CLIENT_WINDOW_BACKEND");
    if (!name) return nullptr;
    // The match is case-sensitive, so "SDL" counts as no name.
    if (std::strcmp(name, "headless") == 0 || std::strcmp(name, "sdl") == 0) return name;
    return nullptr;
}

}  // namespace

WindowBackend ChooseWindowBackend() {
    if (const char* name = NamedBackend())
        return std::strcmp(name, "sdl") == 0 ? WindowBackend::Sdl : WindowBackend::Headless;
    return DisplayAvailable() ? WindowBackend::Sdl : WindowBackend::Headless;
}

bool WindowBackendNamed() {
    return NamedBackend() != nullptr;
}

bool DisplayAvailable() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace platform::window
