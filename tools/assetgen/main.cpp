// assetgen: writes the client's stand-in data into a folder, the one the
// client runs from.
//
//   assetgen OUTPUT_FOLDER SETTINGS_FILE [SPEECH_PROGRAM]
//
// SETTINGS_FILE is the client's settings file, whose pack password seals
// Game.Dat and Sound.Dat. SPEECH_PROGRAM (default espeak-ng; empty for none)
// speaks the play names; without it they are tones.
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/pack/PackSettings.h"
#include "engine/pack/PackWriter.h"
#include "tools/assetgen/Generators.h"

namespace {

using assetgen::FileEntry;
using assetgen::ResourceSet;

// mkdir -p of the folders in `path` up to its last '/'.
bool MakeFolders(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    if (!MakeFolders(path)) return false;
    if (!path.empty() && path.back() == '/') return true;  // a folder only
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The pack: the list at its root and the set's files under their folder.
bool WritePack(const std::string& path, const std::string& listName, const std::string& list,
               const std::vector<const ResourceSet*>& sets, const char* password) {
    PackWriter pack;
    bool good =
        pack.Open(path.c_str()) && pack.Add(listName.c_str(), list.data(), list.size(), password);
    for (const ResourceSet* set : sets)
        for (const FileEntry& f : set->Files())
            good = good && pack.Add(f.path.c_str(), f.bytes.data(), f.bytes.size(), password);
    return pack.Close() && good;
}

// The same list and files on disk, under `folder` ("resource/").
bool WriteFolder(const std::string& folder, const std::string& listName, const std::string& list,
                 const ResourceSet& set) {
    bool good = WriteFile(folder + listName, list);
    for (const FileEntry& f : set.Files()) good = good && WriteFile(folder + f.path, f.bytes);
    return good;
}

double Seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_FOLDER SETTINGS_FILE [SPEECH_PROGRAM]\n");
        return 2;
    }
    const double start = Seconds();
    InitHandlePools();
    std::string out = argv[1];
    if (out.back() != '/') out += '/';
    const std::string password = LoadPackPassword(argv[2]);
    const std::string speech = argc == 4 ? argv[3] : "espeak-ng";

    ResourceSet framework("Framework", "framework/"), video("Video", "framework/video/");
    ResourceSet game("game", "game/"), sound("sound", "sound/");
    // The sounds (mostly waiting for the speech program) are made while the
    // pictures are drawn; the two share nothing.
    std::thread sounds([&] { assetgen::MakeSoundResources(sound, speech); });
    assetgen::MakeFrameworkResources(framework, video);
    assetgen::MakeGameResources(game);
    sounds.join();

    bool good = true;
    for (const FileEntry& f : assetgen::MakeDataFiles())
        good = good && WriteFile(out + f.path, f.bytes);

    const std::string frameworkList = assetgen::ResourceListDocument({&framework, &video});
    const std::string gameList = assetgen::ResourceListDocument({&game});
    const std::string soundList = assetgen::ResourceListDocument({&sound});
    good = good &&
           WritePack(out + "Framework.Dat", "Framework.xml", frameworkList, {&framework, &video},
                     nullptr) &&
           WritePack(out + "Game.Dat", "Game.xml", gameList, {&game}, password.c_str()) &&
           WritePack(out + "Sound.Dat", "Sound.xml", soundList, {&sound}, password.c_str()) &&
           WriteFolder(out + "resource/", "Game.xml", gameList, game) &&
           WriteFolder(out + "resource/", "Sound.xml", soundList, sound);
    if (!good) {
        std::fprintf(stderr, "assetgen: can't write the data into %s\n", out.c_str());
        return 1;
    }
    std::printf("assetgen: data written to %s in %.2f s\n", out.c_str(), Seconds() - start);
    return 0;
}
