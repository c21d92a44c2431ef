// Environment: the process-wide record of the program's folders, and the
// path operations built on it.
//
// The module folder is the executable's folder; the working folder is the
// base every relative file name is resolved against (empty until set; the
// runner sets it to the executable's folder). Folders end in their
// separator: '\' for drive-letter paths, '/' for the paths of this system,
// which start with '/' and count as absolute just as "D:..." does.
//
// Every path buffer holds MAX_PATH_LENGTH bytes (259 characters and the
// NUL). Operations that would need more fail (null or 0) rather than cut
// the path, since a cut path names another file. Results of GetFullPath and
// GetModuleFolder live in shared buffers that the next call overwrites;
// everything here runs on the main thread.
//
// All scans for separators step over GBK double-byte characters by the one
// rule of platform::files::PathCharSize, which also keeps a separator after
// the UTF-8 bytes of a non-ASCII install folder. Results rooted at '/' are
// written with '/' only, for the same reason.
#pragma once

#include <cstddef>

constexpr size_t MAX_PATH_LENGTH = 260;

// A module instance; null means the executable itself. The program's
// modules are all built in, so every instance lives in the executable's
// folder.
using InstanceHandle = void*;

class Environment {
public:
    // Stores the instance and the module folder, then SetWorkFolder(null).
    static int Init(InstanceHandle instance);

    // Resolves `path` against `base` into `out` (MAX_PATH_LENGTH bytes):
    // leading ".", ".." and root components are folded into the base, the
    // separator is '/' for a base rooted at '/', else '\' when either holds
    // one (else '/'), and the other separator is replaced by it. An absolute path (drive letter or
    // leading '/') comes back as the very pointer passed, out untouched.
    // ".." never climbs above the root of the base. Null when an input is
    // null, when out is null, or when the result would not fit.
    static const char* CombinePath(const char* path, const char* base, char* out);

    // A path beginning with '\' or '/', or with ':' second, is copied as it
    // is; any other is appended to the working folder; then every '/'
    // becomes '\', except in a result rooted at '/', where every '\'
    // becomes '/'. No "." or ".." folding. Null for null inputs or a result
    // that would not fit. out holds MAX_PATH_LENGTH bytes.
    static char* MakeAbsolutePath(char* out, const char* path);

    // The shared format buffer, zero-filled for at least `size` bytes.
    // Throws tolk::memory::memory_exception (NO_BUFFER) when it can't grow.
    static char* GetFormatBuffer(size_t size);
};

InstanceHandle GetEngineInstance();
// The module folder (for null or any instance), copied into the scratch
// buffer that the next call overwrites. Empty until Environment::Init.
const char* GetModuleFolder(InstanceHandle instance);
const char* GetWorkFolder();

// Null: the module folder. Empty text: no working folder (relative paths
// then resolve to themselves). Otherwise an absolute path of an existing
// directory, stored with its trailing separators folded into one (drive
// paths with '\'); 1. Anything else: 0, the old folder kept.
int SetWorkFolder(const char* path);

// CombinePath(path, working folder, shared buffer); the result is also
// copied into `out` (MAX_PATH_LENGTH bytes) when both exist. Absolute
// paths come back as the caller's own pointer.
const char* GetFullPath(const char* path, char* out = nullptr);
