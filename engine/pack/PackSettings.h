// The password of the sealed packs ("Game.Dat", "Sound.Dat") is a setting:
// key "PackPassword" of section [Packs] in the client's settings file next
// to the executable, the one that also holds the protocol keys. The asset
// generator seals the packs with the same setting. The password is never
// logged.
#pragma once

#include <string>

inline constexpr const char* kDefaultPackPassword = "ReXuvaPemoLWZBNCHF";

// The setting from the INI file at `path`; the default when the file or
// the key is missing or the value is empty.
std::string LoadPackPassword(const char* path);
