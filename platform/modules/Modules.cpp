/*
 * Stands in for loading shared libraries: LoadModule splits a path into folder and file name,
 * finds the definition in one process-wide table and returns a heap handle. The lookups then read
 * that handle alone, so it keeps working after SetModuleTable. FreeModule releases it and runs no
 * callback.
 */
#include "platform/modules/Modules.h"

#include <strings.h>

#include "platform/dataservice/DataService.h"
#include "platform/files/Files.h"
#include "platform/link/Link.h"

namespace platform::modules {

// A copy of its definition: the table may be replaced while it is loaded.
struct LoadedModule {
    ModuleDefinition definition;
    std::string folder;
};

namespace {

// The type is lost here; GetModuleFunction casts back, so its caller must name the function's
// exact signature.
template <typename Fn>
void* Address(Fn fn) {
    return reinterpret_cast<void*>(fn);
}

std::vector<ModuleDefinition>& Table() {
    // Built on first use, so a load during static initialisation finds it filled.
    static std::vector<ModuleDefinition> table = BuiltInModules();
    return table;
}

// Splits at the last separator by the file layer's one character rule.
void SplitPath(const char* path, std::string* folder, std::string* name) {
    const char* start = path;
    const char* file = path;
    // Steps by whole characters because the second byte of a GBK character can equal the
    // backslash.
    for (const char* p = path; *p; p += files::PathCharSize(p)) {
        if (*p == '\\' || *p == '/') file = p + 1;
    }
    *name = file;
    *folder = std::string(start, file);
}

}  // namespace

std::vector<ModuleDefinition> BuiltInModules() {
    std::vector<ModuleDefinition> table;
    table.push_back({"Corvex.dll",
                     {{"RXNStartup", Address(&RXNStartup)},
                      {"RXNCleanup", Address(&RXNCleanup)},
                      {"RXNInterface", Address(&RXNInterface)}}});
    table.push_back({"Shared.dll",
                     {{"KDVInterface", Address(&dataservice::KDVInterface)}},
                     &dataservice::IsPresentIn,
                     &dataservice::OnLoad});
    // The sound module mixes through the audio layer itself; the library only
    // has to be found under either name.
    table.push_back({"Sound.dll", {}});
    table.push_back({"BASS.DLL", {}});
    return table;
}

std::vector<ModuleDefinition> SetModuleTable(std::vector<ModuleDefinition> table) {
    // After the swap the parameter holds the previous table.
    std::swap(Table(), table);
    return table;
}

LoadedModule* LoadModule(const char* path) {
    if (!path || !*path) return nullptr;
    std::string folder, name;
    SplitPath(path, &folder, &name);
    if (folder.empty() || folder[0] != '/') folder = files::ExecutableFolder() + folder;
    std::string resolved = files::ResolvePath(folder.c_str());
    // A folder that does not resolve is kept as written, leaving presentIn to judge it.
    if (!resolved.empty()) folder = resolved;
    if (folder.back() != '/') folder += '/';
    for (const ModuleDefinition& d : Table()) {
        if (strcasecmp(d.fileName, name.c_str()) != 0) continue;
        // The first name match decides: a refusal ends the search, and onLoad hears only of
        // accepted folders.
        if (d.presentIn && !d.presentIn(folder)) return nullptr;
        if (d.onLoad) d.onLoad(folder);
        return new LoadedModule{d, folder};
    }
    return nullptr;
}

void* GetModuleExport(LoadedModule* module, const char* name) {
    if (!module || !name) return nullptr;
    // Export names must match in case, unlike file names.
    for (const ModuleExport& e : module->definition.exports) {
        if (std::string(e.name) == name) return e.address;
    }
    return nullptr;
}

const char* GetModuleFileName(LoadedModule* module) {
    return module ? module->definition.fileName : "";
}

std::string GetModuleFolder(LoadedModule* module) {
    return module ? module->folder : "";
}

void FreeModule(LoadedModule* module) {
    delete module;
}

}  // namespace platform::modules
