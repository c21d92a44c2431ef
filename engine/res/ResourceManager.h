// ResourceManager: the engine's one store of named resources.
//
// Resource lists (XML files, or XML text from a pack) declare per name space
// the packs to attach and the files to register under which names. Textures
// and animations wait in pending maps for the build step (BuildResources, or
// one item per loading frame with BuildNextResource); everything else, and
// everything registered directly, loads on its first lookup.
//
// Names: a qualified name is NameSpace.Name, each part an identifier
// ([A-Za-z_][0-9A-Za-z_]*). Any other text gets "_GLOBAL." in front, so a bare
// name belongs to the _GLOBAL name space. Lookups compare bytes exactly; the
// one-entry cache per kind does too, so an answer never depends on what was
// looked up before.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/XmlParser.h"
#include "engine/res/AniPlayer.h"
#include "engine/res/Animation.h"
#include "engine/res/NamePattern.h"

enum ResourceKind : int {
    RESTYPE_RESOURCE = 0,   // raw file bytes
    RESTYPE_TEXTURE = 1,    // texture handle
    RESTYPE_ANIMATION = 2,  // Animation object
    RESTYPE_EFFECT = 3,     // sound sample handle
    RESTYPE_STREAM = 4,     // sound stream handle
};
constexpr int kResourceKinds = 5;

// The progress message of the build step.
constexpr uint32_t WM_BUILD_RESOURCES = 1124;

// Marks an entry whose bytes came from memory: it can't be read again.
constexpr const char* kMemoryResource = "[MEMORYRESOURCE]";

// "texture", "animation", ...; "invalid" for any other kind. One shared
// buffer per function, overwritten by the next call.
const char* GetResTypeName(int kind);
const char* GetResTypeNameCn(int kind);

// One registered resource. It releases what it holds when deleted.
struct ResEntry {
    explicit ResEntry(int kind, const char* fileName = nullptr);
    ~ResEntry();
    ResEntry(const ResEntry&) = delete;
    ResEntry& operator=(const ResEntry&) = delete;

    void SetFileName(const char* name);
    bool IsLoaded() const { return resource != 0; }
    void ReleaseResource();

    const int kind;
    char fileName[260] = {};
    uintptr_t resource = 0;  // buffer, handle or Animation*, by kind; 0 = not loaded
};

// How the build step reports to a window. The root window connects these;
// until it does, BuildResources posts nothing. `dispatchWaiting` removes and
// dispatches one waiting message of the window and says whether there was one.
struct BuildProgressSink {
    std::function<void(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)> post;
    std::function<bool(uintptr_t window)> dispatchWaiting;
};
void SetBuildProgressSink(BuildProgressSink sink);

class ResourceManager {
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The script document and both patterns were made.
    bool IsReady() const;

    bool CheckIdentifier(const char* text) const;
    // False for null or empty text.
    bool QualifyName(const char* name, std::string* out) const;

    int LoadResourceList(const char* source, uint32_t size, const char* password, int direct);
    int BuildResources(uintptr_t window, uint32_t message);
    int BuildNextResource();
    int GetPendingCount() const;

    ResEntry* FindEntry(int kind, const char* name);
    int LoadEntry(ResEntry* entry, int kind, const char* name, const void* source, uint32_t size);
    // Takes the entry; on any refusal it is freed and 0 returned.
    int AddEntry(int kind, const std::string& name, std::unique_ptr<ResEntry> entry, int direct);
    int Exists(int kind, const std::string& name) const;

    int AddResource(int kind, const char* name, const void* source, uint32_t size);
    int UnloadResource(int kind, const char* name);
    int HasResource(int kind, const char* name) const;

    int CreateAnimationPlayer(AniPlayer* player, const char* name, int first, int count);
    int CreateImagePlayer(AniPlayer* player, const char* texture, int x, int y, int w, int h,
                          int offsetX, int offsetY, int alpha, int method);

    Animation* LoadAnimationScript(const char* name, const void* source, uint32_t size);
    Animation* LoadAnimationBinary(const char* name, const void* bytes, uint32_t size);

    void FreeAll();

private:
    using EntryMap = std::map<std::string, std::unique_ptr<ResEntry>>;
    struct Cache {
        std::string name;
        ResEntry* entry = nullptr;
    };

    Animation* LoadAnimationData(const char* name, const void* bytes, uint32_t size);
    bool BuildPendingItem(EntryMap& pending, int kind);
    EntryMap* PendingMap(int kind);
    const EntryMap* PendingMap(int kind) const;

    XmlParserPtr m_script;  // reused for every animation script
    NamePattern m_identifier;
    NamePattern m_qualified;
    EntryMap m_pendingTextures;
    EntryMap m_pendingAnimations;
    EntryMap m_maps[kResourceKinds];
    Cache m_caches[kResourceKinds];
};

// The process's manager, made on first use; null once destroyed (it is
// never made twice) or when making it failed.
ResourceManager* GetResourceManager();
void DestroyResourceManager();

int LoadResourceList(const char* source, uint32_t size, const char* password, int direct);
int BuildResources(uintptr_t window, uint32_t message);
int AddResource(int kind, const char* name, const void* source, uint32_t size);
int UnloadResource(int kind, const char* name);
int HasResource(int kind, const char* name);
uintptr_t GetResource(int kind, const char* name);
Animation* GetAnimation(const char* name);
