// FileData: every resource file of the program read whole into memory,
// from disk first and then, for relative names, from the attached zip packs.
//
// Packs are searched in attach order; entry names match without regard to
// ASCII case and with either separator ("res/a.png" in an archive is found
// for "Res\A.PNG"). Entries with traditional zip encryption are read with
// the pack's password; a wrong password fails (for stored entries through
// the CRC check), and an encrypted entry of a pack without a password is
// refused. Pack passwords are never logged.
//
// Buffers from LoadFileData/LoadFromPacks hold exactly the file's bytes
// plus one zero byte after them (so text can be parsed in place); the
// caller gives them back with FreeFileBuffer.
//
// Failures log at LOG_INFO:
//   "Can't load '%s' from local disk."   (read error; absolute path missing)
//   "Can't find '%s' from local disk."   (relative, disk only, missing)
//   "Can't load '%s' from packs '%s'."   (entry found but unreadable; ends the search)
//   "Can't find '%s' from packs '%s'." / "Can't find '%s' from all packs."
//
// Everything here runs on the main thread.
#pragma once

#include <cstddef>

// Attaches the archive at `path` (made absolute against the working
// folder). 0 for a null, empty or over-long path (255 characters at most)
// or password (the same), a pack already attached under that path in any
// letter case, or an archive that can't be opened. With closeAfterUse the
// archive is opened only while it is searched.
int AttachPack(const char* path, const char* password, bool closeAfterUse);
// Closes and forgets every pack. 1.
int DetachAllPacks();

// The file's bytes, or null. `size` (may be null) gets the byte count.
void* LoadFileData(const char* path, size_t* size, bool diskOnly);
// Searches the packs only: all of them, or the one attached under
// `packPath` when that is non-empty.
void* LoadFromPacks(const char* path, size_t* size, const char* packPath);
void FreeFileBuffer(void* buffer);

// A pattern ('*' and '?', matched without regard to case) starts a new
// enumeration and returns its first file; null continues it. Folders are
// skipped. Null at the end, when nothing matches, or when no enumeration
// is open. The name (without folder) is overwritten by the next call.
const char* FindDiskFile(const char* pattern);
