// How the layout panels, the video panels and the game reach the main frame
// without seeing it: the main frame registers its frame interface and its
// game area here when it is created, and the runner the window's start size.
// Each is null (0 x 0) until set; tests set their own.
#pragma once

#include "engine/gui/GuiTypes.h"

class FrameInterface;
class GameInterface;

void SetMainFrameInterface(FrameInterface* frame);
FrameInterface* GetMainFrameInterface();

// The game's table widget that the layout places (kind GameArea).
void SetGameAreaInterface(GameInterface* area);
GameInterface* GetGameAreaInterface();

// The client size the window was created with, to which a title bar returns
// from maximised.
void SetWindowStartSize(int width, int height);
GuiSize GetWindowStartSize();
