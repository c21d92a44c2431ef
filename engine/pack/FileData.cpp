/*
 * Loads whole files into heap blocks, from disk when the path exists there and otherwise from
 * attached zip archives. LoadFileData tries the disk and passes relative names on to
 * LoadFromPacks, which goes through g_packs in order; SearchPack finds the entry and
 * ReadCurrentEntry decrypts, inflates and checks it. Minizip only locates entries and delivers
 * their raw bytes. The packs and the single disk enumeration are global state without locks.
 */
#include "engine/pack/FileData.h"

#include <unzip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/core/Log.h"
#include "engine/pack/ZipCrypto.h"
#include "platform/files/Files.h"

namespace {

constexpr size_t PACK_FIELD_LENGTH = 256;  // path and password, NUL included
constexpr uInt ENTRY_NAME_LENGTH = 260;
// Deflate can't expand data by more than about 1032:1; a header claiming
// more is corrupt, and believing it would allocate gigabytes.
constexpr uint64_t MAX_DEFLATE_RATIO = 1032;
// Also keeps entry sizes within zlib's 32-bit uInt, so the casts below lose nothing.
constexpr uint64_t MAX_ENTRY_SIZE = 0x7FFFFFFF;

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

// One attached archive. With closeAfterUse the handle is null between searches and LoadFromPacks
// opens a temporary one.
struct Pack {
    std::string key;       // absolute path, '\' separators, upper-cased: for comparison
    std::string openPath;  // absolute path as given: for opening
    std::string password;
    bool closeAfterUse = false;
    Archive archive;
    // Positions by entry key, filled while SearchPack walks the archive. They are not tied to a
    // handle, so they serve a reopened archive too.
    std::map<std::string, unz64_file_pos> index;
};

std::vector<std::unique_ptr<Pack>> g_packs;

// All matches are collected when the pattern is given, so files created or deleted later don't
// change a running enumeration.
struct DiskSearch {
    std::vector<std::string> names;
    size_t next = 0;
    bool open = false;
    std::string current;
};
DiskSearch g_search;

// '/' as '\' and ASCII letters upper-cased, stepping over double-byte
// characters (their trail bytes include the letters' values).
std::string EntryKey(const char* name) {
    std::string key;
    for (const char* p = name; *p; p += platform::files::PathCharSize(p)) {
        if (platform::files::PathCharSize(p) == 2) {
            key.append(p, 2);
        } else if (*p == '/') {
            key += '\\';
        } else {
            key += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
        }
    }
    return key;
}

bool IsAbsolute(const char* path) {
    // The second character is read only when the first isn't the terminator, so an empty path is
    // handled.
    return path[0] == '\\' || path[0] == '/' || (path[0] != '\0' && path[1] == ':');
}

Archive OpenArchive(const std::string& path) {
    std::string onDisk = platform::files::ResolvePath(path.c_str());
    return Archive(unzOpen64(onDisk.c_str()));
}

// A heap block of `size` bytes and a zero after them; null when it can't
// be had.
char* AllocateFileBuffer(uint64_t size) {
    // At SIZE_MAX the extra byte would wrap the request round to 0.
    if (size >= SIZE_MAX) return nullptr;
    auto* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (buffer) buffer[size] = '\0';
    return buffer;
}

void* ReadDiskFile(const char* path, size_t* size) {
    platform::files::FileHandle file(platform::files::OpenFile(path, "rb"));
    if (!file) return nullptr;
    char* buffer = nullptr;
    long length = -1;
    // A failed seek or ftell leaves the length negative; nothing is allocated then, and the free
    // at the end gets a null it ignores.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) length = std::ftell(file.get());
    if (length >= 0 && std::fseek(file.get(), 0, SEEK_SET) == 0) {
        buffer = AllocateFileBuffer(static_cast<uint64_t>(length));
    }
    // An empty file succeeds: 0 bytes are wanted and read, and the caller gets a block holding
    // just the zero.
    if (buffer && std::fread(buffer, 1, static_cast<size_t>(length), file.get()) ==
                      static_cast<size_t>(length)) {
        if (size) *size = static_cast<size_t>(length);
        return buffer;
    }
    std::free(buffer);
    return nullptr;
}

struct InflateStream {
    z_stream stream{};
    bool ready;
    // Negative window bits select raw deflate without a zlib header, the form zip entries use.
    InflateStream() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~InflateStream() {
        if (ready) inflateEnd(&stream);
    }
};

bool Inflate(const uint8_t* in, size_t inSize, char* out, size_t outSize) {
    InflateStream inflater;
    if (!inflater.ready) return false;
    z_stream& s = inflater.stream;
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = static_cast<uInt>(inSize);
    s.next_out = reinterpret_cast<Bytef*>(out);
    s.avail_out = static_cast<uInt>(outSize);
    // The whole output buffer is there at once, so one call must finish. A stream that yields
    // fewer bytes than declared, or needs more room, is a failure.
    return inflate(&s, Z_FINISH) == Z_STREAM_END && s.total_out == outSize;
}

// The current entry's bytes as stored (compressed, maybe encrypted). Read
// in chunks, so a header that lies about the size can't make it allocate
// more than the archive really holds.
bool ReadRawEntry(unzFile archive, std::vector<uint8_t>& raw) {
    int method = 0;
    int level = 0;
    // The final 1 asks for raw mode: minizip returns the bytes as they lie in the archive and
    // doesn't inflate them.
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;
    uint8_t chunk[16384];
    bool good = true;
    for (;;) {
        int n = unzReadCurrentFile(archive, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0 || raw.size() + static_cast<size_t>(n) > MAX_ENTRY_SIZE) {
            good = false;
            break;
        }
        raw.insert(raw.end(), chunk, chunk + n);
    }
    unzCloseCurrentFile(archive);
    return good;
}

// Reads the current entry whole: decrypts, inflates and checks its CRC, so
// a wrong password or damaged data never comes back as garbage. Null on any
// failure.
char* ReadCurrentEntry(const Pack& pack, unzFile archive, const unz_file_info64& info) {
    // Bit 0 of the zip flags marks encryption; bit 3, tested below, marks a data descriptor after
    // the entry.
    bool encrypted = (info.flag & 1) != 0;
    bool stored = info.compression_method == 0;
    if (encrypted && pack.password.empty()) return nullptr;
    if (!stored && info.compression_method != Z_DEFLATED) return nullptr;
    std::vector<uint8_t> raw;
    // For an encrypted entry both sizes include the 12-byte encryption header.
    if (!ReadRawEntry(archive, raw) || raw.size() != info.compressed_size) return nullptr;
    size_t offset = 0;
    if (encrypted) {
        if (raw.size() < ZipCrypto::HEADER_SIZE) return nullptr;
        // Header and payload are decrypted in one run, because the keys left by the header are the
        // ones the payload starts with.
        ZipCrypto(pack.password.c_str()).Decrypt(raw.data(), raw.size());
        bool hasDescriptor = (info.flag & 8) != 0;
        // With a data descriptor the check byte is the high byte of the DOS time, which is bits 8
        // to 15 of dosDate. One byte lets about 1 wrong password in 256 through; the CRC at the
        // end catches those.
        uint8_t check = static_cast<uint8_t>(hasDescriptor ? info.dosDate >> 8 : info.crc >> 24);
        if (raw[ZipCrypto::HEADER_SIZE - 1] != check) return nullptr;
        offset = ZipCrypto::HEADER_SIZE;
    }
    uint64_t size = info.uncompressed_size;
    size_t payload = raw.size() - offset;
    // A stored entry must match its payload exactly. A deflated one is bounded before allocating:
    // a 10-byte payload may claim at most 10 * 1032 + 1024 = 11344 bytes.
    if (size > MAX_ENTRY_SIZE ||
        (stored ? size != payload : size > payload * MAX_DEFLATE_RATIO + 1024)) {
        return nullptr;
    }
    char* buffer = AllocateFileBuffer(size);
    if (!buffer) return nullptr;
    bool good = true;
    if (stored) {
        if (size) std::memcpy(buffer, raw.data() + offset, size);
    } else {
        good = Inflate(raw.data() + offset, payload, buffer, size);
    }
    // The CRC in the archive is that of the plain bytes, so it is taken after decrypting and
    // inflating.
    if (!good ||
        crc32(0, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(size)) != info.crc) {
        std::free(buffer);
        return nullptr;
    }
    return buffer;
}

// Failed differs from NotFound in that it ends the search: a later pack with the same name is not
// tried.
enum class Search { NotFound, Loaded, Failed };

// Looks for `wanted` in one open archive, filling the index on the way.
Search SearchPack(Pack& pack, unzFile archive, const std::string& wanted, char** result,
                  size_t* size) {
    auto known = pack.index.find(wanted);
    // Any value but UNZ_OK makes the walk start at the first entry, which happens for a name not
    // indexed yet or a jump that failed.
    int at = UNZ_END_OF_LIST_OF_FILE;
    if (known != pack.index.end()) at = unzGoToFilePos64(archive, &known->second);
    if (at != UNZ_OK) at = unzGoToFirstFile(archive);
    for (; at == UNZ_OK; at = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[ENTRY_NAME_LENGTH];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            break;
        }
        // A name that doesn't fit the buffer is not terminated, and no
        // wanted name is that long anyway.
        if (info.size_filename >= sizeof name) continue;
        std::string key = EntryKey(name);
        // Of entries with the same key the first keeps its place in the index, so a jump finds the
        // one a full walk would. Indexing comes before the comparison, so entries passed on the
        // way are remembered for later searches.
        if (!pack.index.count(key)) {
            unz64_file_pos position;
            if (unzGetFilePos64(archive, &position) == UNZ_OK) pack.index.emplace(key, position);
        }
        // Compared even after a jump, so a position that no longer leads to the wanted name isn't
        // trusted.
        if (key != wanted) continue;
        *result = ReadCurrentEntry(pack, archive, info);
        if (!*result) return Search::Failed;
        if (size) *size = static_cast<size_t>(info.uncompressed_size);
        return Search::Loaded;
    }
    return Search::NotFound;
}

std::string PackKey(const char* path) {
    char absolute[MAX_PATH_LENGTH];
    if (!Environment::MakeAbsolutePath(absolute, path)) return {};
    return EntryKey(absolute);
}

}  // namespace

int AttachPack(const char* path, const char* password, bool closeAfterUse) {
    if (!path || !*path) return 0;
    char absolute[MAX_PATH_LENGTH];
    if (!Environment::MakeAbsolutePath(absolute, path) ||
        std::strlen(absolute) >= PACK_FIELD_LENGTH) {
        return 0;
    }
    if (password && std::strlen(password) >= PACK_FIELD_LENGTH) return 0;
    auto pack = std::make_unique<Pack>();
    pack->key = EntryKey(absolute);
    pack->openPath = absolute;
    pack->password = password ? password : "";
    pack->closeAfterUse = closeAfterUse;
    for (const auto& attached : g_packs) {
        // Keys ignore ASCII case and the kind of separator, so another spelling of an attached
        // path is refused as well.
        if (attached->key == pack->key) return 0;
    }
    // Opened even with closeAfterUse, so that an unusable archive is refused on attaching;
    // LoadFromPacks reopens it by openPath.
    pack->archive = OpenArchive(pack->openPath);
    if (!pack->archive) return 0;
    if (closeAfterUse) pack->archive.reset();
    g_packs.push_back(std::move(pack));
    return 1;
}

int DetachAllPacks() {
    g_packs.clear();
    return 1;
}

void* LoadFileData(const char* path, size_t* size, bool diskOnly) {
    if (!path || !*path) return nullptr;
    char absolute[MAX_PATH_LENGTH];
    // A file on disk hides a pack entry of the same name. If it exists but can't be read, the load
    // fails without turning to the packs.
    if (Environment::MakeAbsolutePath(absolute, path) && platform::files::IsRegularFile(absolute)) {
        if (void* buffer = ReadDiskFile(absolute, size)) return buffer;
        WriteLog(LOG_INFO, "Can't load '%s' from local disk.", path);
        return nullptr;
    }
    // Tests the path as the caller wrote it, since only relative names can be looked up in packs.
    if (IsAbsolute(path)) {
        WriteLog(LOG_INFO, "Can't load '%s' from local disk.", path);
        return nullptr;
    }
    if (diskOnly) {
        WriteLog(LOG_INFO, "Can't find '%s' from local disk.", path);
        return nullptr;
    }
    return LoadFromPacks(path, size, nullptr);
}

void* LoadFromPacks(const char* path, size_t* size, const char* packPath) {
    if (!path || !*path) return nullptr;
    std::string wanted = EntryKey(path);
    bool onePack = packPath && *packPath;
    std::string onlyKey = onePack ? PackKey(packPath) : std::string();
    for (const auto& pack : g_packs) {
        if (onePack && pack->key != onlyKey) continue;
        // Owns the temporary handle and closes it at the end of each round, on the returns too;
        // `archive` merely borrows.
        Archive opened;
        unzFile archive = pack->archive.get();
        if (!archive) {
            opened = OpenArchive(pack->openPath);
            archive = opened.get();
            // A pack that can't be reopened is passed over and the search goes on with the next.
            if (!archive) continue;
        }
        char* result = nullptr;
        Search found = SearchPack(*pack, archive, wanted, &result, size);
        if (found == Search::Loaded) return result;
        if (found == Search::Failed) {
            // Other failures leave *size untouched, so callers must judge by the returned pointer.
            if (size) *size = 0;
            WriteLog(LOG_INFO, "Can't load '%s' from packs '%s'.", wanted.c_str(),
                     pack->key.c_str());
            return nullptr;
        }
    }
    if (onePack) {
        WriteLog(LOG_INFO, "Can't find '%s' from packs '%s'.", wanted.c_str(), packPath);
    } else {
        WriteLog(LOG_INFO, "Can't find '%s' from all packs.", wanted.c_str());
    }
    return nullptr;
}

void FreeFileBuffer(void* buffer) {
    // The blocks come from malloc in AllocateFileBuffer and so must go back through free, not
    // delete; null is allowed.
    std::free(buffer);
}

const char* FindDiskFile(const char* pattern) {
    if (pattern) {
        // The previous enumeration ends here, even if the new pattern then fails.
        g_search = DiskSearch();
        char absolute[MAX_PATH_LENGTH];
        if (!Environment::MakeAbsolutePath(absolute, pattern)) return nullptr;
        std::string full = absolute;
        // Index just past the last separator, found by whole characters because a double-byte
        // trail byte can equal a backslash. "C:\data\*.png" gives 8: the folder is "C:\data\" and
        // the mask "*.png".
        size_t cut = 0;
        for (size_t i = 0; i < full.size(); i += platform::files::PathCharSize(full.c_str() + i)) {
            if (full[i] == '\\' || full[i] == '/') cut = i + 1;
        }
        std::string folder = full.substr(0, cut);
        std::string mask = full.substr(cut);
        std::vector<platform::files::FolderEntry> entries;
        if (platform::files::ListFolder(folder.empty() ? "." : folder.c_str(), entries)) {
            for (const auto& entry : entries) {
                if (!entry.isDirectory &&
                    platform::files::MatchesWildcard(mask.c_str(), entry.name.c_str())) {
                    g_search.names.push_back(entry.name);
                }
            }
        }
        // Set even without a match; the end test below then closes the enumeration and returns
        // null.
        g_search.open = true;
    }
    if (!g_search.open) return nullptr;
    if (g_search.next >= g_search.names.size()) {
        g_search = DiskSearch();
        return nullptr;
    }
    g_search.current = g_search.names[g_search.next++];
    return g_search.current.c_str();
}
