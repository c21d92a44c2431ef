/*
 * Holds two unowned pointers and a size for the whole process; nothing here deletes the objects,
 * so a pointer must be replaced before its object is destroyed.
 */
#include "framework/base/FrameAccess.h"

namespace {

FrameInterface* g_mainFrame = nullptr;
GameInterface* g_gameArea = nullptr;
GuiSize g_startSize;

}  // namespace

void SetMainFrameInterface(FrameInterface* frame) {
    g_mainFrame = frame;
}

FrameInterface* GetMainFrameInterface() {
    return g_mainFrame;
}

void SetGameAreaInterface(GameInterface* area) {
    g_gameArea = area;
}

GameInterface* GetGameAreaInterface() {
    return g_gameArea;
}

void SetWindowStartSize(int width, int height) {
    g_startSize = {width, height};
}

GuiSize GetWindowStartSize() {
    return g_startSize;
}
