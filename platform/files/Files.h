// Files: the one way the program reaches the disk.
//
// The game's data was made on Windows, so paths arrive with `\` separators
// and in whatever letter case the author typed. Every open goes through
// ResolvePath, which reads `\` as `/` (stepping over GBK double-byte
// characters, whose trail byte can be 0x5C) and, where the exact name is
// missing, matches each component against the folder's entries without
// regard to ASCII case. A name that matches nothing is kept as written, so
// files can still be created under it.
//
// Names are passed through as bytes: no code-page conversion happens here.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::files {

// Bytes of the path character at `p`: 2 for a GBK lead byte (0x81 to 0xFE)
// followed by a GBK trail byte (0x40 to 0xFE but 0x7F), else 1. Every scan
// for separators in a path uses this one rule: a path joins the install
// folder, which the file system gives as UTF-8, to the game's GBK names, and
// a UTF-8 byte before '/' must not swallow it ('/' is no trail byte).
size_t PathCharSize(const char* p);

// The on-disk spelling of `path` (see above). Empty input gives "".
std::string ResolvePath(const char* path);

// Equal names without regard to ASCII case. A GBK double-byte character is
// compared whole: its trail byte may have a letter's value, and folding it
// would turn one character into another.
bool SameNameIgnoringCase(const char* a, const char* b);
// A file-name pattern of '*' (any run of characters) and '?' (one
// character, single- or double-byte), otherwise compared as
// SameNameIgnoringCase does.
bool MatchesWildcard(const char* pattern, const char* name);

// fopen of the resolved path; null when it can't be opened.
std::FILE* OpenFile(const char* path, const char* mode);

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool IsDirectory(const char* path);
bool IsRegularFile(const char* path);

// Full path of the running executable (from /proc/self/exe), "" if unknown.
std::string ExecutablePath();
// Folder of the executable, ending in '/'.
std::string ExecutableFolder();

struct FolderEntry {
    std::string name;
    bool isDirectory = false;
};
// Entries of a folder, "." and ".." left out, sorted by name so that
// enumeration order does not depend on the file system. False when the
// folder can't be read.
bool ListFolder(const char* folder, std::vector<FolderEntry>& entries);

}  // namespace platform::files
