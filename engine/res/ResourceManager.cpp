/*
 * Registers named resources by kind, loads them from files or memory, and builds animation players
 * from them. Lists add entries that are not loaded yet: they either wait in the pending maps for
 * the build step, or go to the main maps, where FindEntry loads them on first use. Lookups see
 * only the main maps, so a waiting texture or animation can't be found before it is built. Entries
 * own their resource and release it when erased. The free functions at the end reach one shared
 * manager, which is created on first use and not created again once destroyed.
 */
#include "engine/res/ResourceManager.h"

#include <cstring>
#include <new>

#include "engine/core/Environment.h"
#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/pack/FileData.h"
#include "engine/res/TextureLoader.h"
#include "engine/sound/Sound.h"
#include "platform/files/Files.h"

namespace {

// This table and the two below are indexed by the kind, so their order must follow the kind values
// and a new kind needs a line in each.
const char* const kKindNames[kResourceKinds] = {"unknown", "texture", "animation", "effect",
                                                "stream"};
const char* const kKindNamesCn[kResourceKinds] = {"用户", "纹理", "动画", "音效", "音频"};
// The list element of each kind, in the order a list registers them.
const char* const kKindElements[kResourceKinds] = {"resource", "texture", "animation", "effect",
                                                   "stream"};

const char* const kIdentifierPattern = "^[A-Za-z_][0-9A-Za-z_]*$";
// Exactly one dot between two identifiers: "ui.logo" fits, "logo" and "ui.a.b" do not.
const char* const kQualifiedPattern = "^[A-Za-z_][0-9A-Za-z_]*\\.[A-Za-z_][0-9A-Za-z_]*$";
const char* const kGlobalSpace = "_GLOBAL";
const char* const kBadEntryText = "加载资源信息时遇到无效文件名或无效资源名!";
const char* const kIdentifierRemark = "Remark: Each identifier is a nonempty sequence of letters.";

// Guards the arrays indexed by kind; call it before touching m_maps or m_caches with a kind from
// outside.
bool ValidKind(int kind) {
    return kind >= 0 && kind < kResourceKinds;
}

BuildProgressSink& ProgressSink() {
    static BuildProgressSink sink;
    return sink;
}

struct FileBufferDeleter {
    void operator()(void* buffer) const { FreeFileBuffer(buffer); }
};
using FileBuffer = std::unique_ptr<void, FileBufferDeleter>;

// A leading separator or a colon in second place counts as absolute. The test of the first byte
// keeps an empty path from being read past its end.
bool IsAbsolutePath(const char* path) {
    return path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':');
}

// The drive and folder of a path as written, separator included ("" when none).
std::string FolderOf(const char* path) {
    // End moves behind the last separator seen: "data/ui/list.xml" gives "data/ui/", "c:list.xml"
    // gives "c:". Stepping by whole characters matters because the second byte of a double-byte
    // character can equal a backslash.
    const char* end = path;
    for (const char* p = path; *p; p += platform::files::PathCharSize(p))
        if (*p == '\\' || *p == '/' || (p == path + 1 && *p == ':')) end = p + 1;
    return std::string(path, end);
}

// The process's manager. Statics are destroyed in the reverse order of their
// making, and a process may end with resources still registered: the slot
// makes the handle pools first, so at exit the manager releases its textures
// while the pools still exist (the sound module, a static made before main,
// outlives it as well).
struct ManagerSlot {
    ManagerSlot() { GetHandlePools(); }
    std::unique_ptr<ResourceManager> manager;
    // Set at the first attempt and not cleared, so neither a failed creation nor a destroyed
    // manager is followed by a second one.
    bool made = false;
};

ManagerSlot& TheManager() {
    static ManagerSlot slot;
    return slot;
}

}  // namespace

const char* GetResTypeName(int kind) {
    // One buffer for all calls: the next call overwrites an earlier result, so copy it to keep it.
    // Names must fit in 16 bytes with their NUL; "animation" takes 10.
    static char buffer[16];
    std::strcpy(buffer, ValidKind(kind) ? kKindNames[kind] : "invalid");
    return buffer;
}

const char* GetResTypeNameCn(int kind) {
    static char buffer[16];
    std::strcpy(buffer, ValidKind(kind) ? kKindNamesCn[kind] : "未知");
    return buffer;
}

void SetBuildProgressSink(BuildProgressSink sink) {
    ProgressSink() = std::move(sink);
}

// ---- ResEntry ----

ResEntry::ResEntry(int entryKind, const char* name) : kind(entryKind) {
    SetFileName(name);
}

ResEntry::~ResEntry() {
    ReleaseResource();
}

void ResEntry::SetFileName(const char* name) {
    if (!name) name = "";
    // strncpy writes no NUL when the name fills the buffer, hence the next line. Longer names are
    // cut silently, so LoadEntry and LoadResourceList check the length themselves.
    std::strncpy(fileName, name, sizeof fileName - 1);
    fileName[sizeof fileName - 1] = 0;
}

// The resource field holds a pointer for raw files and animations and a 32-bit handle for the
// other kinds, so kind must not change while something is loaded. The field is zeroed at the end,
// which makes a second call harmless.
void ResEntry::ReleaseResource() {
    if (!resource) return;
    switch (kind) {
        case RESTYPE_RESOURCE:
            FreeFileBuffer(reinterpret_cast<void*>(resource));
            break;
        case RESTYPE_TEXTURE:
            DestroyTexture(static_cast<uint32_t>(resource));
            break;
        case RESTYPE_ANIMATION:
            reinterpret_cast<Animation*>(resource)->Release();
            break;
        case RESTYPE_EFFECT:
            FreeEffect(static_cast<uint32_t>(resource));
            break;
        case RESTYPE_STREAM:
            FreeStream(static_cast<uint32_t>(resource));
            break;
        default:
            break;
    }
    resource = 0;
}

// ---- ResourceManager ----

ResourceManager::ResourceManager()
    : m_script(CreateXmlParser()),
      m_identifier(kIdentifierPattern),
      m_qualified(kQualifiedPattern) {}

ResourceManager::~ResourceManager() {
    FreeAll();
}

// Also false after FreeAll, which drops the script parser.
bool ResourceManager::IsReady() const {
    return m_script && m_identifier.IsValid() && m_qualified.IsValid();
}

bool ResourceManager::CheckIdentifier(const char* text) const {
    return m_identifier.Matches(text);
}

// Turns a name into the key used by the maps: "ui.logo" stays, "logo" becomes "_GLOBAL.logo".
// Other nonempty text gets the prefix too, without a check of its characters. For null or empty
// names the result is false and out is left alone.
bool ResourceManager::QualifyName(const char* name, std::string* out) const {
    if (!name || !*name) return false;
    if (m_qualified.Matches(name))
        *out = name;
    else
        *out = std::string(kGlobalSpace) + "." + name;
    return true;
}

// Only textures and animations wait for the build step; null tells AddEntry to put the other kinds
// straight into the main map.
ResourceManager::EntryMap* ResourceManager::PendingMap(int kind) {
    if (kind == RESTYPE_TEXTURE) return &m_pendingTextures;
    if (kind == RESTYPE_ANIMATION) return &m_pendingAnimations;
    return nullptr;
}

const ResourceManager::EntryMap* ResourceManager::PendingMap(int kind) const {
    return const_cast<ResourceManager*>(this)->PendingMap(kind);
}

int ResourceManager::Exists(int kind, const std::string& name) const {
    if (!ValidKind(kind)) return 0;
    if (m_maps[kind].count(name)) return 1;
    const EntryMap* pending = PendingMap(kind);
    return pending && pending->count(name) ? 1 : 0;
}

int ResourceManager::GetPendingCount() const {
    return static_cast<int>(m_pendingTextures.size() + m_pendingAnimations.size());
}

// Finds an entry and loads it on first use. The last hit of each kind is remembered, which spares
// repeated requests for one name the map lookup. The cache is filled only after a successful load,
// so a failed entry is tried again at the next request.
ResEntry* ResourceManager::FindEntry(int kind, const char* name) {
    std::string qualified;
    if (!ValidKind(kind) || !QualifyName(name, &qualified)) return nullptr;
    Cache& cache = m_caches[kind];
    if (cache.entry && cache.name == qualified) return cache.entry;
    auto it = m_maps[kind].find(qualified);
    if (it == m_maps[kind].end()) return nullptr;
    ResEntry* entry = it->second.get();
    if (!entry->IsLoaded() && !LoadEntry(entry, kind, qualified.c_str(), nullptr, 0))
        return nullptr;
    cache.name = qualified;
    cache.entry = entry;
    return entry;
}

// The source is read in three ways: null means the entry's own file name, size 0 means a file name
// to store in the entry, and any other size means bytes in memory. An entry already loaded returns
// 1 at once and ignores the source. The name serves the animation reader's messages only.
int ResourceManager::LoadEntry(ResEntry* entry, int kind, const char* name, const void* source,
                               uint32_t size) {
    if (!entry) return 0;
    if (entry->IsLoaded()) return 1;
    if (!source) {
        source = entry->fileName;
        size = 0;
    } else if (size == 0) {
        // A cut name would name another file.
        if (std::strlen(static_cast<const char*>(source)) >= sizeof entry->fileName) return 0;
        entry->SetFileName(static_cast<const char*>(source));
        source = entry->fileName;
    }
    // Bytes that came from memory once can't be fetched again.
    if (size == 0 && std::strcmp(static_cast<const char*>(source), kMemoryResource) == 0) return 0;
    const char* fileName = static_cast<const char*>(source);
    // What LoadFileData read; its size replaces the zero of a file name.
    auto readFile = [&]() {
        // The captured size is changed on purpose: the code after the call sees the number of
        // bytes read, or 0.
        size_t length = 0;
        void* bytes = LoadFileData(fileName, &length, false);
        size = static_cast<uint32_t>(length);
        return bytes;
    };
    switch (kind) {
        case RESTYPE_RESOURCE:
            // Raw bytes are taken only from a file: given bytes are not ours to keep.
            if (size == 0) entry->resource = reinterpret_cast<uintptr_t>(readFile());
            break;
        case RESTYPE_TEXTURE:
            entry->resource = LoadTexture(source, size);
            break;
        case RESTYPE_ANIMATION: {
            // Frees the file's bytes when the case ends; the animation has copied its texts by
            // then and doesn't refer to them.
            FileBuffer file;
            if (size == 0) {
                file.reset(readFile());
                source = file.get();
            }
            if (source)
                entry->resource =
                    reinterpret_cast<uintptr_t>(LoadAnimationData(name, source, size));
            break;
        }
        case RESTYPE_EFFECT:
            entry->resource = LoadEffect(source, size);
            break;
        case RESTYPE_STREAM:
            entry->resource = LoadStream(source, size);
            break;
        default:
            break;
    }
    // Size is nonzero for given bytes, and also once readFile has read something. The entry then
    // carries the memory marker, and if it isn't loaded, later attempts without a source return 0.
    if (size != 0) entry->SetFileName(kMemoryResource);
    return entry->IsLoaded() ? 1 : 0;
}

// Takes over the entry in every case: a refused one is destroyed here together with its resource.
// The name must already be qualified, since it is used as the key unchanged.
int ResourceManager::AddEntry(int kind, const std::string& name, std::unique_ptr<ResEntry> entry,
                              int direct) {
    if (!entry) return 0;
    if (!ValidKind(kind)) {
        WriteLog(LOG_INFO, "Resource type error! -> {%s}{%s}", name.c_str(), entry->fileName);
        return 0;
    }
    // Existence is checked without loading, in the pending maps as well, so a
    // name that failed to load or waits for the build is still a clash.
    if (Exists(kind, name)) {
        WriteLog(LOG_INFO, "添加资源错误, 资源管理器中已存在名称为 %s 的%s资源!", name.c_str(),
                 GetResTypeNameCn(kind));
        return 0;
    }
    // A nonzero direct skips the wait, so textures and animations are loaded by FindEntry on first
    // use like the other kinds.
    EntryMap* pending = direct ? nullptr : PendingMap(kind);
    EntryMap& target = pending ? *pending : m_maps[kind];
    return target.emplace(name, std::move(entry)).second ? 1 : 0;
}

int ResourceManager::AddResource(int kind, const char* name, const void* source, uint32_t size) {
    std::string qualified;
    if (!QualifyName(name, &qualified)) return 0;
    auto entry =
        std::make_unique<ResEntry>(kind, size == 0 ? static_cast<const char*>(source) : nullptr);
    // Loading comes first, so a name that is already taken is noticed only afterwards, and the new
    // resource is released again. The entry goes to the main map at once, as it needs no build.
    if (!LoadEntry(entry.get(), kind, qualified.c_str(), source, size) ||
        !AddEntry(kind, qualified, std::move(entry), 1)) {
        WriteLog(LOG_INFO, "为 Resname = \"%s\", FileName = \"%s\" 创建资源指针时失败!", name,
                 size == 0 && source ? static_cast<const char*>(source) : kMemoryResource);
        return 0;
    }
    return 1;
}

int ResourceManager::UnloadResource(int kind, const char* name) {
    std::string qualified;
    if (!ValidKind(kind) || !QualifyName(name, &qualified)) return 0;
    auto it = m_maps[kind].find(qualified);
    if (it == m_maps[kind].end()) return 0;
    // The cache holds a plain pointer into the map, so it has to be cleared before the entry is
    // erased.
    if (m_caches[kind].entry == it->second.get()) m_caches[kind] = Cache{};
    m_maps[kind].erase(it);
    return 1;
}

// Tells whether the name is registered, not whether it is loaded. Names still waiting for the
// build give 0, unlike in Exists.
int ResourceManager::HasResource(int kind, const char* name) const {
    std::string qualified;
    if (!ValidKind(kind) || !QualifyName(name, &qualified)) return 0;
    return m_maps[kind].count(qualified) ? 1 : 0;
}

// ---- Resource lists ----

int ResourceManager::LoadResourceList(const char* source, uint32_t size, const char* password,
                                      int direct) {
    // A parser of its own keeps the list's document apart from m_script, which animation loading
    // uses.
    XmlParserPtr list(CreateXmlParser());
    if (!list) {
        WriteLog(LOG_INFO, "Can't create xml parser! '%s'",
                 size == 0 && source ? source : "MEMORY");
        return 0;
    }

    std::string folder;
    bool loaded = false;
    if (source && size != 0) {
        loaded = list->LoadData(source, size, 0);
    } else if (source) {
        // Read whole, from disk or a pack. An empty list is a failure: its
        // zero size must not turn it into a file name anywhere down the line.
        size_t length = 0;
        FileBuffer text(LoadFileData(source, &length, false));
        loaded =
            text && length != 0 && list->LoadData(static_cast<const char*>(text.get()), length, 0);
        // A list given as bytes has no folder, so its relative file names stay as written.
        folder = FolderOf(source);
    }
    if (!loaded) {
        WriteLog(LOG_INFO, "Can't load resource list! #%s.", list->GetErrorText());
        if (size != 0 || !source)
            WriteLog(LOG_INFO, "FILENAME: MEMORY");
        else
            WriteLog(LOG_INFO, "FILENAME: %s", source);
        return 0;
    }
    XmlHandle group = list->GetRootElement("resources", 0);
    if (!group) {
        WriteLog(LOG_INFO, "XML Loading document parser failure![resources note error]");
        return 0;
    }
    // Groups are handled in document order. A return of 0 from inside the loop keeps the packs
    // attached and the entries added so far.
    for (; group; group = list->GetNextSibling(group, "resources", 0)) {
        const char* nameSpace = list->GetAttribute(group, "name", "", 0);
        if (*nameSpace && !CheckIdentifier(nameSpace)) {
            WriteLog(
                LOG_INFO,
                "Resources in the name contains illegal characters! Resource Name Space = \"%s\"",
                nameSpace);
            WriteLog(LOG_INFO, "%s", kIdentifierRemark);
            return 0;
        }
        // Packs come before the group's items. One that is unnamed or can't be attached is logged
        // and skipped, without failing the list.
        for (XmlHandle packet = list->GetFirstChild(group, "packet", 0); packet;
             packet = list->GetNextSibling(packet, "packet", 0)) {
            const char* file = list->GetAttribute(packet, "filename", "", 0);
            if (!*file) {
                WriteLog(LOG_INFO, "%s", kBadEntryText);
                continue;
            }
            if (!AttachPack(GetFullPath(file), password, false))
                WriteLog(LOG_INFO, "Can't attach pack from '%s'!", file);
        }
        const std::string space = *nameSpace ? nameSpace : kGlobalSpace;
        // Goes through the group once per kind, so items are registered kind by kind whatever
        // their order in the document.
        for (int kind = 0; kind < kResourceKinds; ++kind) {
            for (XmlHandle item = list->GetFirstChild(group, kKindElements[kind], 0); item;
                 item = list->GetNextSibling(item, kKindElements[kind], 0)) {
                const char* file = list->GetAttribute(item, "filename", "", 0);
                const char* resName = list->GetAttribute(item, "resname", "", 0);
                if (!*file || !*resName) {
                    WriteLog(LOG_INFO, "%s", kBadEntryText);
                    // Ends this kind within the group; the next kind and the next group still get
                    // their turn.
                    break;
                }
                if (!CheckIdentifier(resName)) {
                    WriteLog(LOG_INFO,
                             "Resources in the name contains illegal characters! Resname = \"%s\", "
                             "Filename = \"%s\"",
                             resName, file);
                    WriteLog(LOG_INFO, "%s", kIdentifierRemark);
                    return 0;
                }
                // For example, resname "logo" in group "ui" gives "ui.logo", the form that
                // QualifyName leaves unchanged when the name is looked up.
                const std::string name = space + "." + resName;
                if (Exists(kind, name)) {
                    WriteLog(
                        LOG_INFO,
                        "资源管理器中存在相同名称的%s类型资源! Resname = \"%s\", Filename = \"%s\"",
                        GetResTypeName(kind), name.c_str(), file);
                    continue;
                }
                // The list's folder goes before relative names only: an
                // absolute name already says where the file is.
                const std::string path = IsAbsolutePath(file) ? file : folder + file;
                // Checked on the joined path, because ResEntry would cut it and then name another
                // file; the NUL needs one byte as well.
                if (path.size() >= sizeof ResEntry::fileName) {
                    WriteLog(LOG_INFO, "%s", kBadEntryText);
                    break;
                }
                auto entry =
                    std::unique_ptr<ResEntry>(new (std::nothrow) ResEntry(kind, path.c_str()));
                if (!entry) {
                    WriteLog(LOG_INFO,
                             "资源管理器构建源信息失败! Resname = \"%s\", Filename = \"%s\"",
                             resName, file);
                    return 0;
                }
                // Nothing is loaded here, so a missing file shows only during the build or at
                // first use.
                AddEntry(kind, name, std::move(entry), direct);
            }
        }
    }
    return 1;
}

// ---- Build step ----

bool ResourceManager::BuildPendingItem(EntryMap& pending, int kind) {
    // Takes whichever entry comes first in the map; the caller makes sure that the map isn't
    // empty.
    auto it = pending.begin();
    ResEntry* entry = it->second.get();
    if (!LoadEntry(entry, kind, it->first.c_str(), nullptr, 0)) {
        // The rest of this map is dropped unbuilt; the other map stays.
        pending.clear();
        return false;
    }
    // Moves the map node itself, so the entry keeps its address. AddEntry has checked both maps
    // for the name, which leaves the main map free to take it.
    m_maps[kind].insert(pending.extract(it));
    return true;
}

int ResourceManager::BuildResources(uintptr_t window, uint32_t message) {
    const BuildProgressSink& sink = ProgressSink();
    // Without a window, a message number above 1024 and a post function, the build runs the same
    // way but silently.
    const bool report = window && message > 1024 && sink.post;
    auto post = [&](uintptr_t wParam, intptr_t lParam) {
        if (report) sink.post(window, message, wParam, lParam);
    };
    // Taken before the loop, since the pending maps shrink while the progress still refers to the
    // full number.
    const int total = GetPendingCount();
    int index = 0;
    // The first value tells the stage: 0 start, 1 one item built, 2 all built, 3 stopped by a
    // failure.
    post(0, 0);
    for (int kind : {RESTYPE_TEXTURE, RESTYPE_ANIMATION}) {
        EntryMap& pending = *PendingMap(kind);
        while (!pending.empty()) {
            if (!BuildPendingItem(pending, kind)) {
                post(3, 0);
                return 0;
            }
            // A waiting message of the window goes first; the step is then
            // not reported.
            const bool dispatched = report && sink.dispatchWaiting && sink.dispatchWaiting(window);
            // Low 16 bits carry the total, the next 16 the index counted from 0: the second of 3
            // items gives 3 | (1 << 16) = 0x10003.
            if (!dispatched)
                post(1, static_cast<intptr_t>((total & 0xFFFF) | ((index & 0xFFFF) << 16)));
            ++index;
        }
    }
    post(2, 0);
    return 1;
}

// Builds one item per call, textures first, and returns how many still wait: with two textures and
// one animation the calls give 2, 1, 0. After -1 the failed map is empty, so another call goes on
// with the other kind.
int ResourceManager::BuildNextResource() {
    for (int kind : {RESTYPE_TEXTURE, RESTYPE_ANIMATION}) {
        EntryMap& pending = *PendingMap(kind);
        if (pending.empty()) continue;
        if (!BuildPendingItem(pending, kind)) return -1;
        break;
    }
    return GetPendingCount();
}

// ---- Players ----

int ResourceManager::CreateAnimationPlayer(AniPlayer* player, const char* name, int first,
                                           int count) {
    // Loads the animation if needed. The checks up to Reset leave the player as it was when they
    // refuse.
    ResEntry* entry = FindEntry(RESTYPE_ANIMATION, name);
    if (!entry) {
        WriteLog(LOG_INFO, "创建动画时在资源管理器中未找到名称为 %s 的动画资源.#1", name);
        return 0;
    }
    Animation* animation = reinterpret_cast<Animation*>(entry->resource);
    if (!animation) {
        WriteLog(LOG_INFO, "创建动画时在资源管理器中未找到名称为 %s 的动画资源.#2", name);
        return 0;
    }
    const int n = animation->GetPlayFrameCount();
    if (n == 0) {
        WriteLog(LOG_INFO, "创建动画失败, 指定名称为 %s 的动画资源帧数据为空.", name);
        return 0;
    }
    if (first < 0 || first >= n) {
        WriteLog(LOG_INFO, "创建动画时指定的帧超出了名称为 %s 的动画资源有效帧范围.#1", name);
        return 0;
    }
    // Zero, negative or too large counts mean the whole animation, which passes the next check
    // only with first 0. With 5 frames, first 2 and count 3 end at index 4 and fit; count 4 would
    // end at 5 and is refused.
    if (count <= 0 || count > n) count = n;
    if (first + count - 1 >= n) {
        WriteLog(LOG_INFO, "创建动画时指定的帧超出了名称为 %s 的动画资源有效帧范围.#2", name);
        return 0;
    }
    // The old content is gone from here on; if a texture is missing below, the player keeps the
    // records added before that frame.
    player->Reset();
    for (int i = 0; i < count; ++i) {
        IAniFrame* frame = animation->GetFrame(first + i);
        // The play count can exceed the stored frames; such places are skipped and the player gets
        // fewer records.
        if (!frame) continue;
        // Each frame needs a texture, and an empty name is not found. The lookup may load the
        // texture now, so the record can store a finished handle.
        ResEntry* texture = FindEntry(RESTYPE_TEXTURE, frame->GetTexture());
        if (!texture) {
            WriteLog(LOG_INFO, "创建动画 %s 第 %d 帧时失败, 找不到纹理资源(resname=%s)!", name,
                     i + 1, frame->HasTexture() ? frame->GetTexture() : "(null)");
            return 0;
        }
        // A sound that can't be found is no failure: the record gets 0 and the frame is shown
        // silently.
        ResEntry* effect =
            frame->HasEffect() ? FindEntry(RESTYPE_EFFECT, frame->GetEffect()) : nullptr;
        AniPlayFrame* record = AniPlayFramePool::Instance().Take();
        record->method = frame->GetMethod();
        record->delay = frame->GetDelay();
        record->texture = static_cast<uint32_t>(texture->resource);
        record->x = frame->GetRectX();
        record->y = frame->GetRectY();
        record->w = frame->GetRectW();
        record->h = frame->GetRectH();
        record->alpha = frame->GetAlpha();
        record->offsetX = frame->GetOffsetX();
        record->offsetY = frame->GetOffsetY();
        record->effect = effect ? static_cast<uint32_t>(effect->resource) : 0;
        player->AddFrame(record);
    }
    // Without a size of its own the animation takes the first record's rectangle; with no records
    // at all it falls to 0.
    const AniPlayFrame* firstRecord = player->GetFrame(0);
    const int width = animation->GetWidth() ? animation->GetWidth()
                      : firstRecord         ? firstRecord->w
                                            : 0;
    const int height = animation->GetHeight() ? animation->GetHeight()
                       : firstRecord          ? firstRecord->h
                                              : 0;
    player->SetSize(width, height);
    player->SetClip(animation->GetClip());
    return 1;
}

int ResourceManager::CreateImagePlayer(AniPlayer* player, const char* name, int x, int y, int w,
                                       int h, int offsetX, int offsetY, int alpha, int method) {
    ResEntry* texture = FindEntry(RESTYPE_TEXTURE, name);
    if (!texture) {
        WriteLog(LOG_INFO, "创建动画时在资源管理器中未找到名称为 %s 的纹理资源.#1", name);
        return 0;
    }
    const uint32_t handle = static_cast<uint32_t>(texture->resource);
    // Width and height are treated separately. A width of 0 means the full texture width and also
    // resets x: x 10 with w 0 starts at 0.
    if (w == 0) {
        x = 0;
        w = GetTextureWidth(handle, 1);
    }
    if (h == 0) {
        y = 0;
        h = GetTextureHeight(handle);
    }
    player->Reset();
    // A pooled record comes cleared, so delay and effect stay 0 without being set.
    AniPlayFrame* record = AniPlayFramePool::Instance().Take();
    record->method = method;
    record->texture = handle;
    record->x = x;
    record->y = y;
    record->w = w;
    record->h = h;
    // Keeps only the low 8 bits, so alpha should be within 0 to 255; 256 would become 0.
    record->alpha = static_cast<uint8_t>(alpha);
    record->offsetX = offsetX;
    record->offsetY = offsetY;
    player->AddFrame(record);
    player->SetSize(w, h);
    player->SetClip(0);
    return 1;
}

// The caches go before the entries they point to. Entry pointers and resources handed out earlier
// are invalid afterwards, and without the parser no animation script can be loaded.
void ResourceManager::FreeAll() {
    for (int kind = 0; kind < kResourceKinds; ++kind) {
        m_caches[kind] = Cache{};
        m_maps[kind].clear();
    }
    m_pendingTextures.clear();
    m_pendingAnimations.clear();
    m_script.reset();
}

// ---- The process's manager ----

ResourceManager* GetResourceManager() {
    // The result can be null, after a failed creation as well as after DestroyResourceManager,
    // which is why the functions below test it.
    ManagerSlot& slot = TheManager();
    if (!slot.made) {
        slot.made = true;
        auto manager = std::unique_ptr<ResourceManager>(new (std::nothrow) ResourceManager);
        if (manager && manager->IsReady()) slot.manager = std::move(manager);
    }
    return slot.manager.get();
}

// Also works when no manager was made: the slot is simply empty.
void DestroyResourceManager() {
    ManagerSlot& slot = TheManager();
    if (slot.manager) slot.manager->FreeAll();
    slot.manager.reset();
}

int LoadResourceList(const char* source, uint32_t size, const char* password, int direct) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->LoadResourceList(source, size, password, direct) : 0;
}

int BuildResources(uintptr_t window, uint32_t message) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->BuildResources(window, message) : 0;
}

int AddResource(int kind, const char* name, const void* source, uint32_t size) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->AddResource(kind, name, source, size) : 0;
}

int UnloadResource(int kind, const char* name) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->UnloadResource(kind, name) : 0;
}

int HasResource(int kind, const char* name) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->HasResource(kind, name) : 0;
}

// The result stays the manager's property until UnloadResource or the manager's end; callers must
// not free it. 0 stands for not found, not loadable or no manager.
uintptr_t GetResource(int kind, const char* name) {
    ResourceManager* manager = GetResourceManager();
    ResEntry* entry = manager ? manager->FindEntry(kind, name) : nullptr;
    return entry ? entry->resource : 0;
}

Animation* GetAnimation(const char* name) {
    // The cast holds because animation entries are filled only by LoadAnimationData; a missing
    // animation gives null.
    return reinterpret_cast<Animation*>(GetResource(RESTYPE_ANIMATION, name));
}
