/*
 * Keeps the program's folders in one static record, g_env, and resolves paths against them. Init
 * fills the module folder before SetWorkFolder(null) copies it, so it must run before relative
 * names are resolved. Separator scans go through SeparatorOffsets, edits are made on std::string
 * copies, and CopyOut moves a result into its fixed buffer whole or not at all, which is why a
 * failed SetWorkFolder leaves the old folder intact.
 */
#include "engine/core/Environment.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/GrowBuffer.h"
#include "platform/files/Files.h"

namespace {

struct EnvironmentState {
    InstanceHandle instance = nullptr;
    char moduleFolder[MAX_PATH_LENGTH] = {};
    char scratchFolder[MAX_PATH_LENGTH] = {};
    char resolvedPath[MAX_PATH_LENGTH] = {};
    char workFolder[MAX_PATH_LENGTH] = {};
    GrowBuffer formatBuffer;
};

EnvironmentState g_env;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The first test keeps the second from reading past the NUL of an empty path.
bool HasDriveLetter(const char* path) {
    return path[0] != '\0' && path[1] == ':';
}

// This system's absolute paths ('/' first) keep '/' as their separator: they
// hold the install folder as the file system spells it (UTF-8), where a '\'
// after a non-ASCII byte would read as the trail of a GBK character.
bool IsSystemPath(const char* path) {
    return path[0] == '/';
}

// Byte offsets of every separator character of `text` (trail bytes of
// double-byte characters are not separators).
std::vector<size_t> SeparatorOffsets(const std::string& text) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < text.size(); i += platform::files::PathCharSize(text.c_str() + i)) {
        if (IsSeparator(text[i])) offsets.push_back(i);
    }
    return offsets;
}

bool ContainsBackslash(const std::string& text) {
    for (size_t i : SeparatorOffsets(text)) {
        if (text[i] == '\\') return true;
    }
    return false;
}

bool EndsWithSeparator(const std::string& text) {
    std::vector<size_t> offsets = SeparatorOffsets(text);
    return !offsets.empty() && offsets.back() + 1 == text.size();
}

void UnifySeparators(std::string& text, char separator) {
    for (size_t i : SeparatorOffsets(text)) text[i] = separator;
}

bool CopyOut(const std::string& text, char* out) {
    if (text.size() >= MAX_PATH_LENGTH) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// Takes the last component off a base that ends in its separator. The root
// stays the root: ".." above it has nowhere to go.
void RemoveLastComponent(std::string& base, char separator) {
    // The base must end in a separator, or back() has no element to return. For "\game\data\" the
    // offsets are 0, 5 and 10, so last is "data" and the base shrinks to "\game\".
    std::vector<size_t> offsets = SeparatorOffsets(base);
    size_t trailing = offsets.back();
    if (trailing == 0) return;  // the root alone
    size_t previous = offsets.size() >= 2 ? offsets[offsets.size() - 2] : std::string::npos;
    std::string last = base.substr(previous == std::string::npos ? 0 : previous + 1,
                                   trailing - (previous == std::string::npos ? 0 : previous + 1));
    // A relative base that already climbs has no named component to drop: "..\" grows to "..\..\".
    if (last == "..") {
        base += "..";
        base += separator;
    } else {
        base.resize(previous == std::string::npos ? 0 : previous + 1);
    }
}

}  // namespace

int Environment::Init(InstanceHandle instance) {
    g_env.instance = instance;
    std::string folder = platform::files::ExecutableFolder();
    // A folder too long for the buffer is stored as empty text, and the working folder copied from
    // it is then empty too.
    if (!CopyOut(folder, g_env.moduleFolder)) g_env.moduleFolder[0] = '\0';
    SetWorkFolder(nullptr);
    return 1;
}

const char* Environment::CombinePath(const char* path, const char* baseFolder, char* out) {
    if (!path || !baseFolder) return nullptr;
    if (HasDriveLetter(path) || path[0] == '/') return path;

    std::string rest = path;
    std::string base = baseFolder;
    char separator =
        !IsSystemPath(baseFolder) && (ContainsBackslash(rest) || ContainsBackslash(base)) ? '\\'
                                                                                          : '/';
    std::string drive;
    // The drive is set aside so that RemoveLastComponent finds the root separator at offset 0; it
    // goes back in front of the result.
    if (HasDriveLetter(base.c_str())) {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !EndsWithSeparator(base)) base += separator;

    // Folds leading components until a named one is reached. With base "D:\game\data" and path
    // "..\pic\a.png", ".." leaves "\game\", "pic" extends it to "\game\pic\" and ends the loop,
    // and the result is "D:\game\pic\a.png". Any "." or ".." after that stays as written, as does
    // what remains once the base is empty.
    while (!base.empty()) {
        std::vector<size_t> offsets = SeparatorOffsets(rest);
        if (offsets.empty()) break;
        std::string component = rest.substr(0, offsets.front());
        rest.erase(0, offsets.front() + 1);
        if (component == "..") {
            RemoveLastComponent(base, separator);
        } else if (component == ".") {
            continue;
        } else if (component.empty()) {
            base = std::string(1, separator);
            break;
        } else {
            base += component;
            base += separator;
            break;
        }
    }

    std::string result = drive + base + rest;
    UnifySeparators(result, separator);
    if (!out || !CopyOut(result, out)) return nullptr;
    return out;
}

char* Environment::MakeAbsolutePath(char* out, const char* path) {
    if (!out || !path) return nullptr;
    // The working folder is empty or ends in its separator, so plain joining is enough. Building a
    // string first also lets out and path be the same buffer.
    std::string result = IsSeparator(path[0]) || HasDriveLetter(path)
                             ? std::string(path)
                             : std::string(g_env.workFolder) + path;
    UnifySeparators(result, IsSystemPath(result.c_str()) ? '/' : '\\');
    return CopyOut(result, out) ? out : nullptr;
}

char* Environment::GetFormatBuffer(size_t size) {
    using tolk::memory::memory_exception;
    GrowBuffer& buffer = g_env.formatBuffer;
    // With nothing counted as used, Reserve returns the start of the block. Each call therefore
    // reuses the memory handed out before, and growth may move it, so earlier pointers must not be
    // kept.
    buffer.SetUsed(0);
    // Size 0 still clears one byte, so the caller gets an empty string.
    if (size == 0) size = 1;
    if (size > UINT32_MAX - GrowBuffer::STEP) throw memory_exception(memory_exception::NO_BUFFER);
    uint8_t* data = buffer.Reserve(static_cast<uint32_t>(size));
    if (!data) throw memory_exception(memory_exception::NO_BUFFER);
    // Reserve clears bytes only when it grows; a reused block still holds the previous text.
    std::memset(data, 0, size);
    return reinterpret_cast<char*>(data);
}

InstanceHandle GetEngineInstance() {
    return g_env.instance;
}

const char* GetModuleFolder(InstanceHandle instance) {
    if (!instance) return g_env.moduleFolder;
    std::memcpy(g_env.scratchFolder, g_env.moduleFolder, MAX_PATH_LENGTH);
    return g_env.scratchFolder;
}

const char* GetWorkFolder() {
    return g_env.workFolder;
}

int SetWorkFolder(const char* path) {
    if (!path) {
        std::memcpy(g_env.workFolder, g_env.moduleFolder, MAX_PATH_LENGTH);
        return 1;
    }
    if (!*path) {
        std::memset(g_env.workFolder, 0, MAX_PATH_LENGTH);
        return 1;
    }
    bool drive = HasDriveLetter(path);
    if (!drive && path[0] != '/') return 0;

    // Trailing separators come off before the directory test, except for "/" alone, and a single
    // one goes back on afterwards: "/data//" is tested as "/data" and stored as "/data/".
    std::string folder = path;
    while (folder.size() > 1 && EndsWithSeparator(folder)) folder.pop_back();
    if (!platform::files::IsDirectory(folder.c_str())) return 0;

    char separator = drive ? '\\' : '/';
    UnifySeparators(folder, separator);
    if (!EndsWithSeparator(folder)) folder += separator;
    return CopyOut(folder, g_env.workFolder) ? 1 : 0;
}

const char* GetFullPath(const char* path, char* out) {
    const char* result = Environment::CombinePath(path, g_env.workFolder, g_env.resolvedPath);
    if (result && out) {
        size_t length = std::strlen(result);
        if (length >= MAX_PATH_LENGTH) return nullptr;
        // The result may be the caller's own path and out the same buffer, hence memmove.
        std::memmove(out, result, length + 1);
    }
    return result;
}
