/*
 * Reads the pack password from an INI file, falling back to the default when no usable value is
 * found.
 */
#include "engine/pack/PackSettings.h"

#include "engine/core/IniParser.h"

std::string LoadPackPassword(const char* path) {
    IniParserPtr ini(CreateIniParser());
    if (!ini || !path || !ini->LoadFile(path, 0)) return kDefaultPackPassword;
    const char* value = ini->GetValue("Packs", "PackPassword", nullptr);
    return value && *value ? value : kDefaultPackPassword;
}
