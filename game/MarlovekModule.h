// The game's entry object: what the framework asks of this game at start-up
// (engine and window parameters, the game's resources, the link library) and
// the table it builds.
#pragma once

#include <string>

#include "framework/base/GameModule.h"

class GameArea;

class MarlovekModule : public GameModule {
public:
    int FillEngineParams(EngineInitInfo* info) override;
    int FillWindowParams(WindowCreateInfo* info) override;
    int ExitInstance() override { return 1; }
    int AttachUserResources() override;
    const char* GetLinkLibraryName() override { return "Corvex.dll"; }
    const char* GetLayoutFileName(int* size) override { return nullptr; }
    GameInterface* CreateGameArea(int width, int height, GUI* owner) override;

    GameArea* m_pGameArea = nullptr;

private:
    // Must outlive the engine's start-up, which loads the sound module from it.
    std::string m_soundModule;
};

// The resource lists of Config.ini [GAME] (defaults when the file does not load).
struct ResourceListNames {
    std::string dataGame = "Game.xml";
    std::string resGame = "resource\\Game.xml";
    std::string dataSound = "Sound.xml";
    std::string resSound = "resource\\Sound.xml";
};
ResourceListNames ReadResourceListNames(const char* configPath);

// The password of the sealed packs: a setting of the client's settings file
// ("Protocol.ini" [Packs] PackPassword), with the packs' default.
std::string GetPackPassword();
