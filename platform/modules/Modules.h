// The libraries the program loads by file name ("Corvex.dll", "Shared.dll",
// "Sound.dll") resolve to the built-in layers through this table: a load
// matches the path's file name without regard to case, as Windows file names
// do, and the exports are looked up by name. An emptied table makes every
// load fail, as a missing library would.
#pragma once

#include <string>
#include <vector>

namespace platform::modules {

struct ModuleExport {
    const char* name;
    void* address;
};

struct ModuleDefinition {
    const char* fileName;
    std::vector<ModuleExport> exports;
    // Whether the library is found in that folder; null: in every folder.
    bool (*presentIn)(const std::string& folder) = nullptr;
    // Told the folder it was loaded from, as a library knows its own place.
    void (*onLoad)(const std::string& folder) = nullptr;
};

struct LoadedModule;

// A bare name or a relative path is looked for in the executable's folder.
// Null when no definition has the file name or it is not present there.
LoadedModule* LoadModule(const char* path);
void* GetModuleExport(LoadedModule* module, const char* name);
const char* GetModuleFileName(LoadedModule* module);
// The folder the module was loaded from, ending in '/'.
std::string GetModuleFolder(LoadedModule* module);
void FreeModule(LoadedModule* module);

// The definitions loads resolve against; returns the previous table. Tests
// replace it (an empty one reaches the failure paths).
std::vector<ModuleDefinition> SetModuleTable(std::vector<ModuleDefinition> table);
std::vector<ModuleDefinition> BuiltInModules();

template <typename Fn>
Fn GetModuleFunction(LoadedModule* module, const char* name) {
    return reinterpret_cast<Fn>(GetModuleExport(module, name));
}

}  // namespace platform::modules
