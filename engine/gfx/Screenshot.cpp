#include "engine/gfx/Screenshot.h"

#include <fnmatch.h>

#include <cstdio>
#include <set>
#include <vector>

#include "engine/core/Environment.h"
#include "platform/files/Files.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string NextScreenshotName(ImageFormat format) {
    const char* extension = ImageExtension(format);
    const char* folder = GetWorkFolder();
    std::vector<platform::files::FolderEntry> entries;
    platform::files::ListFolder(folder && *folder ? folder : ".", entries);
    std::string pattern = std::string("Shot???.") + extension;
    int count = 0;
    std::set<std::string> taken;
    for (const auto& entry : entries) {
        taken.insert(Upper(entry.name));  // a folder of that name blocks the file too
        if (!entry.isDirectory &&
            fnmatch(pattern.c_str(), entry.name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0)
            ++count;
    }
    // The count alone would name an existing shot when the numbers have
    // gaps (Shot000 and Shot002 give 2); step on to a free one instead.
    char name[32];
    for (int number = count;; ++number) {
        std::snprintf(name, sizeof name, "Shot%03d.%s", number, extension);
        if (!taken.count(Upper(name))) break;
    }
    char absolute[MAX_PATH_LENGTH];
    return Environment::MakeAbsolutePath(absolute, name) ? absolute : "";
}
