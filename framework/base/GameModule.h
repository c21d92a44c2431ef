#pragma once
// The game's entry object: the framework asks it, at fixed points of the
// start-up, for everything that is the game's own (engine options, window,
// resources, link library, layout file) and finally for its table widget.

#include "engine/app/BaseWnd.h"
#include "engine/app/EngineStartup.h"

class GameInterface;
class GUI;

class GameModule {
public:
    virtual ~GameModule() = default;
    // 0 skips the engine, the window and the frame loop.
    virtual int FillEngineParams(EngineInitInfo* info) = 0;
    // 0 skips the window and the frame loop.
    virtual int FillWindowParams(WindowCreateInfo* info) = 0;
    virtual int ExitInstance() = 0;
    // The game's packs and resource lists, built; 0 fails the start-up.
    virtual int AttachUserResources() = 0;
    // Null or "": the framework's default "Corvex.dll".
    virtual const char* GetLinkLibraryName() = 0;
    // Null: "Layout.ini" beside the program. A nonzero *size makes the
    // result INI text of that many bytes rather than a file name.
    virtual const char* GetLayoutFileName(int* size) = 0;
    // The table widget, created but not attached; null on failure.
    virtual GameInterface* CreateGameArea(int width, int height, GUI* owner) = 0;
};
