// The client executable: started by the lobby as `client KEY [GTPREVENTCHEAT |
// GTMATCH]`. Everything else is the framework's run with this game's module.
#include "framework/shell/FrameworkRunner.h"
#include "game/MarlovekModule.h"
#include "platform/window/CommandLine.h"

int main(int argc, char** argv) {
    platform::window::SetCommandLineArgs(argc, argv);
    MarlovekModule module;
    // The run's result (-1 without the link library) is in the log; the
    // process ends normally either way.
    RunFramework(nullptr, &module);
    return 0;
}
