/*
 * Supplies the framework with this game's start-up settings, loads its resources and builds the
 * table. AttachUserResources reads the list names and the pack password, then takes the game and
 * sound sources in turn through AttachSource, and builds the resources only when both have loaded.
 * The methods that can fail return 0 or null, and a failed resource step is also logged.
 */
#include "game/MarlovekModule.h"

#include <new>

#include "engine/core/Environment.h"
#include "engine/core/IniParser.h"
#include "engine/core/Log.h"
#include "engine/pack/FileData.h"
#include "engine/pack/PackSettings.h"
#include "engine/res/ResourceManager.h"
#include "framework/net/ProtocolSettings.h"
#include "game/GameArea.h"

namespace {

// One pack and its lists: the pack's list when the pack attaches (no
// fallback when that list fails), else the list on disk.
int AttachSource(const char* packFile, const std::string& dataList, const std::string& folderList,
                 const std::string& password) {
    if (AttachPack(GetFullPath(packFile), password.c_str(), false)) {
        size_t size = 0;
        void* buffer = LoadFileData(dataList.c_str(), &size, false);
        // The loader gets a buffer with its byte size here; the disk branch below passes a path
        // with size 0 and no password.
        const int loaded =
            buffer && LoadResourceList(static_cast<const char*>(buffer),
                                       static_cast<uint32_t>(size), password.c_str(), 0);
        // Freed before the result is checked, so the failure return does not leak it.
        if (buffer) FreeFileBuffer(buffer);
        if (!loaded) {
            WriteLog(LOG_INFO, "Loading resources %s failure!", packFile);
            return 0;
        }
        return 1;
    }
    const char* path = GetFullPath(folderList.c_str());
    if (!LoadResourceList(path, 0, nullptr, 0)) {
        WriteLog(LOG_INFO, "Loading resources configuration %s failure!", path);
        return 0;
    }
    return 1;
}

}  // namespace

std::string GetPackPassword() {
    return LoadPackPassword(ProtocolSettingsPath().c_str());
}

ResourceListNames ReadResourceListNames(const char* configPath) {
    ResourceListNames names;
    IniParserPtr ini(CreateIniParser());
    if (ini && ini->LoadFile(configPath, 0)) {
        // Each lookup is handed the current default, so a key that is absent can keep it.
        names.dataGame = ini->GetValue("GAME", "DataGameFrom", names.dataGame.c_str());
        names.resGame = ini->GetValue("GAME", "ResGameFrom", names.resGame.c_str());
        names.dataSound = ini->GetValue("GAME", "DataSoundFrom", names.dataSound.c_str());
        names.resSound = ini->GetValue("GAME", "ResSoundFrom", names.resSound.c_str());
    }
    return names;
}

int MarlovekModule::FillEngineParams(EngineInitInfo* info) {
    info->m_bSound = 1;
    m_soundModule = GetFullPath("Sound.dll");
    // The info holds a raw pointer into m_soundModule, so the string must not be changed or
    // destroyed while the engine still uses it.
    info->m_szSoundModule = m_soundModule.c_str();
    return 1;
}

int MarlovekModule::FillWindowParams(WindowCreateInfo* info) {
    info->m_szCaption = "马洛维";
    info->m_nStyle = 353;
    info->m_nWidth = 800;
    info->m_nHeight = 600;
    return 1;
}

int MarlovekModule::AttachUserResources() {
    const ResourceListNames names = ReadResourceListNames(GetFullPath("Config.ini"));
    const std::string password = GetPackPassword();
    // The first failure ends the start-up step; a source already attached is not undone here.
    if (!AttachSource("Game.Dat", names.dataGame, names.resGame, password)) return 0;
    if (!AttachSource("Sound.Dat", names.dataSound, names.resSound, password)) return 0;
    if (!BuildResources(0, 1124)) {
        WriteLog(LOG_INFO, "Loading resources data failure!");
        return 0;
    }
    return 1;
}

GameInterface* MarlovekModule::CreateGameArea(int width, int height, GUI* owner) {
    m_pGameArea = new (std::nothrow) GameArea;
    if (!m_pGameArea) return nullptr;
    if (!m_pGameArea->Create("GameArea", width, height, owner, 0)) {
        // The member is cleared along with the delete, so m_pGameArea is either null or a fully
        // created table.
        delete m_pGameArea;
        m_pGameArea = nullptr;
        return nullptr;
    }
    return m_pGameArea;
}
