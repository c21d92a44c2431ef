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

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::files {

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
