// ItemList: the notice bubble of a gift offer. The main frame shows it over
// everything at the frame's size; the bubble, a skinned background with one
// line of text, sits at the mouse. A press on the text confirms the gift
// (UIN_NOTICE_CLICK to the owner with the gift code and, behind lParam, the
// UserKey of the receiver); a press anywhere else closes the notice.
#pragma once

#include "engine/gui/GUI.h"
#include "framework/net/UserInfo.h"

class uiStyleCtrl;
class uiTextCtrl;

constexpr int UIN_NOTICE_CLICK = 4135;

class ItemList : public GUI {
public:
    static const GuiClassInfo classInfo;
    static constexpr uint32_t kHoverColour = 0xFF0000FFu;
    static constexpr uint32_t kTextColour = 0xFFFFFFFFu;

    ItemList() = default;
    ~ItemList() override;
    const GuiClassInfo* GetClassInfo() const override;

    // Makes the bubble from "Framework.BackItemList" and the text; false,
    // silently, when either can't be made.
    int OnCreate(int width, int height) override;
    // The children are placed only by ShowNotice.
    void OnSize(int width, int height) override;
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    // Fills the text, keeps the code and the user key (numId, areaId), and
    // puts the bubble at the mouse. Showing and sizing the list is the
    // caller's.
    void ShowNotice(const char* text, int code, int keyLow, int keyHigh);

    uiStyleCtrl* GetBack() const { return m_pBack; }
    uiTextCtrl* GetText() const { return m_pText; }
    int GetCode() const { return m_nCode; }
    const UserKey& GetKey() const { return m_nKey; }

private:
    uiStyleCtrl* m_pBack = nullptr;
    uiTextCtrl* m_pText = nullptr;
    int m_nCode = 0;
    UserKey m_nKey;
};
