// The framework panel: the top-level layout panel of the main frame. Beside
// its layout children it owns the emotion picker shown over the game area,
// writes the chat view's lines, sets and escapes the chat input, and finds
// controls for the game by keyword, id and kind name.
#pragma once

#include <string>

#include "framework/panels/CfgGui.h"

class uiStyleCtrl;

// The emotion picker: one cell per frame of "Framework.EmotionAll", 15 to a
// row on the "Framework.EmotionBack" skin, with the "Framework.EmotionSelect"
// highlight under the mouse. A press on a cell tells the owner
// Notify(UIN_LBUTTON, index, 0).
class EmotionPanel : public GUI {
public:
    EmotionPanel();
    ~EmotionPanel() override;
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    int GetCount() const { return m_nCount; }
    GUI* GetCell(int index) const;
    GUI* GetSelect() const { return m_pSelect; }

private:
    uiStyleCtrl* m_pBack = nullptr;
    GUI* m_pSelect = nullptr;
    GUI** m_ppCells = nullptr;
    int m_nCount = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
};

// The code an emotion travels as in chat: "/05e", "/12e", "/100e".
std::string EmotionCode(int index);

class CfgFramework : public CfgGui {
public:
    ~CfgFramework() override;
    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;
    bool CreateChildren() override;
    void PlaceChildren() override;
    virtual GUI* FindControl(const char* keyword, int id, const char* typeName);

    void ShowEmotionPanel(int show);
    bool PlaceEmotionPanel();
    void AppendChat(int lineBreak, const char* text, uint32_t colour);
    bool SetChatInput(const char* text);
    // The chat input with '<', '>' and '&' escaped; null without an input.
    const char* EscapeChatText();
    EmotionPanel* GetEmotionPanel() const { return m_pEmotionPanel; }

private:
    EmotionPanel* m_pEmotionPanel = nullptr;
    std::string m_strChatText;
};
