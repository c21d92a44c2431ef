#include "engine/gfx/Screenshot.h"

#include <cstdio>
#include <vector>

#include "engine/core/Environment.h"
#include "platform/files/Files.h"

std::string NextScreenshotName(ImageFormat format) {
    using platform::files::FolderEntry;
    const char* extension = ImageExtension(format);
    const char* folder = GetWorkFolder();
    std::vector<FolderEntry> entries;
    platform::files::ListFolder(folder && *folder ? folder : ".", entries);
    // Counted as the disk search counts: files only, '?' one character
    // (a GBK double-byte character is one), letter case ignored.
    std::string pattern = std::string("Shot???.") + extension;
    int count = 0;
    for (const FolderEntry& entry : entries)
        if (!entry.isDirectory &&
            platform::files::MatchesWildcard(pattern.c_str(), entry.name.c_str()))
            ++count;
    // The count alone would name an existing shot when the numbers have
    // gaps (Shot000 and Shot002 give 2); step on to a free one instead. Any
    // entry of that name, a folder too, takes the number: files are opened
    // without regard to letter case.
    auto taken = [&](const char* name) {
        for (const FolderEntry& entry : entries)
            if (platform::files::SameNameIgnoringCase(entry.name.c_str(), name)) return true;
        return false;
    };
    char name[32];
    for (int number = count;; ++number) {
        std::snprintf(name, sizeof name, "Shot%03d.%s", number, extension);
        if (!taken(name)) break;
    }
    char absolute[MAX_PATH_LENGTH];
    return Environment::MakeAbsolutePath(absolute, name) ? absolute : "";
}
