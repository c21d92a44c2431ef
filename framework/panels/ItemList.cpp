/*
 * Shows a text bubble at the mouse and turns a press on the text into a click notification.
 * OnCreate builds the two children, ShowNotice fills and places them, and OnNotify handles what
 * the text reports; presses that reach the list itself just hide it.
 */
#include "framework/panels/ItemList.h"

#include <new>

#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"

const GuiClassInfo ItemList::classInfo = {"ItemList", sizeof(ItemList), &GUI::classInfo};

ItemList::~ItemList() = default;

const GuiClassInfo* ItemList::GetClassInfo() const {
    return &classInfo;
}

int ItemList::OnCreate(int, int) {
    auto* back = new (std::nothrow) uiStyleCtrl;
    if (!back) return 0;
    // Until AppendChild succeeds the control belongs to this function and must be deleted here.
    // The member is set only afterwards, so it never points to a deleted control.
    if (!back->FromAnimation("背景", "Framework.BackItemList", 0, 0, nullptr, 0) ||
        !AppendChild(back, 0, 0)) {
        delete back;
        return 0;
    }
    m_pBack = back;
    m_pBack->SetVertical(1);
    m_pBack->EnableMouse(0);
    auto* text = new (std::nothrow) uiTextCtrl;
    if (!text) return 0;
    if (!text->Create("Test", 1, 1, nullptr, 0) || !AppendChild(text, 0, 0)) {
        delete text;
        return 0;
    }
    m_pText = text;
    m_pText->SetAutoSize(1);
    return 1;
}

void ItemList::OnSize(int, int) {}

void ItemList::ShowNotice(const char* text, int code, int keyLow, int keyHigh) {
    m_nCode = code;
    // Kept in a member because the click notification passes its address; the next ShowNotice
    // overwrites it.
    m_nKey = UserKey{static_cast<uint32_t>(keyLow), static_cast<uint32_t>(keyHigh)};
    if (!m_pBack || !m_pText) return;
    m_pText->SetText(text, 0);
    // Measured after SetText, as the text sizes itself. A text of 100 by 14 gives a bubble of 120
    // by 46, and the offsets of 10 and 16 below centre it.
    m_pBack->SetSize(m_pText->GetWidth() + 20, m_pText->GetHeight() + 32);
    const int x = GetMouseX();
    const int y = GetMouseY();
    m_pBack->SetAbsPos(x, y);
    m_pText->SetAbsPos(x + 10, y + 16);
}

int ItemList::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM) {
    if (!sender || sender != m_pText) return 0;
    if (code == UIN_MOUSE_ENTER) {
        m_pText->SetColor(kHoverColour);
    } else if (code == UIN_MOUSE_LEAVE) {
        m_pText->SetColor(kTextColour);
    } else if (static_cast<int>(wParam) == UIBTN_DOWN) {
        // Any button going down on the text confirms.
        Notify(UIN_NOTICE_CLICK, static_cast<WPARAM>(m_nCode), reinterpret_cast<LPARAM>(&m_nKey));
        Show(0);
    }
    return 0;
}

void ItemList::OnLButton(int, int, int state) {
    if (state == UIBTN_DOWN) Show(0);
}

void ItemList::OnRButton(int, int, int state) {
    if (state == UIBTN_DOWN) Show(0);
}
