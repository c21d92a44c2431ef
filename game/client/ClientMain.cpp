// The client executable: started by the lobby as `client KEY [GTPREVENTCHEAT |
// GTMATCH]`. Everything else is the framework's run with this game's module.
#include <cstdio>

#include "engine/core/Environment.h"
#include "engine/core/Log.h"
#include "framework/shell/FrameworkRunner.h"
#include "game/MarlovekModule.h"
#include "platform/window/Backend.h"
#include "platform/window/CommandLine.h"

namespace {

constexpr const char* kNoDisplay =
    "client: no display (DISPLAY and WAYLAND_DISPLAY are unset): start it from a desktop "
    "session, or set CLIENT_WINDOW_BACKEND=headless to run it without a window on purpose";

// A person who starts the client wants to see it: without a desktop, and
// without having asked for the headless system, say so and stop rather
// than run invisibly. The line goes to the terminal and to the log.
bool ReportMissingDisplay() {
    if (platform::window::WindowBackendNamed() || platform::window::DisplayAvailable())
        return false;
    std::fprintf(stderr, "%s\n", kNoDisplay);
    Environment::Init(nullptr);
    if (CreateLog(nullptr, 0, false)) {
        WriteLog(LOG_INFO, "%s", kNoDisplay);
        ReleaseLog();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    platform::window::SetCommandLineArgs(argc, argv);
    if (ReportMissingDisplay()) return 2;
    MarlovekModule module;
    // The run's result (-1 without the link library) is in the log; the
    // process ends normally either way.
    RunFramework(nullptr, &module);
    return 0;
}
