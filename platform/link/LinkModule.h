// The link library by name. The framework loads its link library by file
// name ("Corvex.dll" unless the game names another) and looks its three
// exports up; here the names resolve to built-in layers through this table.
#pragma once

#include "platform/link/Link.h"

struct LinkModule {
    const char* name;
    RXNStartupFn RXNStartup;
    RXNCleanupFn RXNCleanup;
    RXNInterfaceFn RXNInterface;
};

// The default library name.
inline constexpr const char* kDefaultLinkLibrary = "Corvex.dll";

// The module registered under fileName (compared without regard to case, as
// Windows file names are), or null when there is none.
const LinkModule* LoadLinkModule(const char* fileName);
