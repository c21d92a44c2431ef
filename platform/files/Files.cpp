/*
 * Turns a path as given into one the disk knows, and opens, classifies and lists files through it.
 * ResolvePath tries the path with its separators turned first, and only when that is missing walks
 * it component by component, asking MatchInFolder for the spelling on disk. Name comparison,
 * wildcard matching and the separator scan all step by PathCharSize, so they agree on where a
 * character starts. Nothing is cached, so each call looks at the disk afresh.
 */
#include "platform/files/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform::files {
namespace {

bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}
bool IsGbkTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The characters at a and b are one: double-byte ones byte for byte,
// single bytes without regard to ASCII case.
bool SameChar(const char* a, const char* b) {
    size_t size = PathCharSize(a);
    if (size != PathCharSize(b)) return false;
    return size == 2 ? a[0] == b[0] && a[1] == b[1] : FoldAscii(*a) == FoldAscii(*b);
}

std::string ToSlashes(const char* path) {
    std::string out(path);
    // Stepping by whole characters keeps a trail byte of 0x5C: the pair 0x81 0x5C is passed over
    // as one, while the backslash in "a\b" becomes '/'.
    for (size_t i = 0; i < out.size(); i += PathCharSize(out.c_str() + i)) {
        if (out[i] == '\\') out[i] = '/';
    }
    return out;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to ASCII
// case (SameNameIgnoringCase); "" when there is none.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
    // `folder` is the path resolved so far, empty at the start of a relative path, which means the
    // current directory.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        // When several entries differ only in case, the first one readdir returns wins.
        if (SameNameIgnoringCase(entry->d_name, name.c_str())) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

size_t PathCharSize(const char* p) {
    // The second byte is looked at only after a lead byte, which is never NUL, so a scan never
    // reads past the terminator. A lead byte at the end of the text is followed by NUL, no trail
    // byte, and counts as 1.
    return IsGbkLead(static_cast<unsigned char>(p[0])) &&
                   IsGbkTrail(static_cast<unsigned char>(p[1]))
               ? 2
               : 1;
}

bool SameNameIgnoringCase(const char* a, const char* b) {
    while (*a && *b) {
        if (!SameChar(a, b)) return false;
        size_t size = PathCharSize(a);
        // SameChar has just shown both characters to have the same size, so one step serves both
        // names.
        a += size;
        b += size;
    }
    // Equal only if both names ended together: "ab" against "abc" leaves NUL against 'c'.
    return *a == *b;
}

bool MatchesWildcard(const char* pattern, const char* name) {
    // On a mismatch after a '*', that '*' takes one more character and the
    // rest is tried again (the usual greedy walk; no recursion).
    const char* star = nullptr;
    const char* resume = nullptr;
    // Pattern "*ab" on "aab": the '*' first takes nothing, 'a' matches, then 'b' meets 'a'. The
    // '*' now takes the first 'a', the rest restarts at the second, and "ab" matches to the end.
    while (*name) {
        size_t size = PathCharSize(name);
        if (*pattern == '*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern == '?') {
            ++pattern;
            name += size;
        } else if (*pattern && SameChar(pattern, name)) {
            pattern += size;
            name += size;
        } else if (star) {
            // Moves by a whole character, so a '*' never ends between the two bytes of one.
            resume += PathCharSize(resume);
            pattern = star;
            name = resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

std::string ResolvePath(const char* path) {
    if (!path || !*path) return {};
    std::string wanted = ToSlashes(path);
    if (Exists(wanted)) return wanted;

    // The leading '/' yields an empty component, which the loop skips, so the root has to be put
    // in here. Doubled separators collapse by the same skip.
    std::string resolved = wanted[0] == '/' ? "/" : "";
    bool matching = true;
    size_t pos = 0;
    while (pos < wanted.size()) {
        size_t end = wanted.find('/', pos);
        if (end == std::string::npos) end = wanted.size();
        std::string part = wanted.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) continue;
        // The exact spelling is tried first, so an entry differing only in case can't displace one
        // that exists as written.
        if (matching && part != "." && part != ".." && !Exists(resolved + part)) {
            std::string match = MatchInFolder(resolved, part);
            if (match.empty()) {
                matching = false;  // nothing below a missing folder can match
            } else {
                part = match;
            }
        }
        resolved += part;
        // A separator is added only where the input had one, so a trailing '/' survives and a
        // final file name gets none.
        if (end < wanted.size()) resolved += '/';
    }
    return resolved;
}

std::FILE* OpenFile(const char* path, const char* mode) {
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return nullptr;
    return std::fopen(resolved.c_str(), mode);
}

bool IsDirectory(const char* path) {
    struct stat st;
    std::string resolved = ResolvePath(path);
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const char* path) {
    struct stat st;
    std::string resolved = ResolvePath(path);
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExecutablePath() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long target silently and adds no NUL. A completely filled buffer may
    // therefore hold a partial path and counts as unknown.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool ListFolder(const char* folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    std::string resolved = ResolvePath(folder);
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir) return false;
    // An empty path stays empty, so the entries below are looked up relative to the current
    // directory rather than the root.
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // stat follows symbolic links, so a link to a folder counts as a directory. An entry that
        // can't be examined is still listed, as no directory.
        bool isDirectory = ::stat((resolved + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({name, isDirectory});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

}  // namespace platform::files
