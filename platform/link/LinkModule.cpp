/*
 * Finds a link library by name in a fixed table whose single entry points to the built-in TCP
 * link.
 */
#include "platform/link/LinkModule.h"

#include <strings.h>

namespace {
const LinkModule kModules[] = {
    {kDefaultLinkLibrary, &RXNStartup, &RXNCleanup, &RXNInterface},
};
}

const LinkModule* LoadLinkModule(const char* fileName) {
    if (!fileName) return nullptr;
    for (const LinkModule& m : kModules)
        if (strcasecmp(m.name, fileName) == 0) return &m;
    return nullptr;
}
