/*
 * Builds the picker grid of emotions and runs the top-level panel that owns it. A press on a cell
 * travels from EmotionPanel::OnNotify as a frame index to CfgFramework::OnNotify, which appends
 * that emotion's code to the chat input and hides the picker. The picker is made in OnCreate,
 * outside the layout's child maps, so rebuilding the layout's children leaves it in place; it is
 * then raised and placed again. The chat methods look their control up on each call and give up
 * when the layout lacks it.
 */
#include "framework/panels/CfgFramework.h"

#include <cstdlib>
#include <new>

#include "engine/core/Environment.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiServices.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/GameInterface.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/RichView.h"

namespace {

constexpr int kPerRow = 15;
constexpr int kMargin = 8;

const char* const kEmotionAll = "Framework.EmotionAll";

}  // namespace

std::string EmotionCode(int index) {
    return std::string(index < 10 ? "/0" : "/") + std::to_string(index) + "e";
}

// ---- EmotionPanel ----

EmotionPanel::EmotionPanel() {
    // The frame count and cell size are read here because OnCreate computes the panel's size from
    // them; if the animation cannot be opened they stay 0 and OnCreate refuses.
    AniPlayer player;
    if (GetGuiContentLibrary()->CreateAnimationPlayer(&player, kEmotionAll, 0, 0)) {
        m_nCount = player.GetFrameCount();
        m_nCellWidth = player.GetWidth();
        m_nCellHeight = player.GetHeight();
    }
}

EmotionPanel::~EmotionPanel() {
    std::free(m_ppCells);
}

GUI* EmotionPanel::GetCell(int index) const {
    return index >= 0 && index < m_nCount && m_ppCells ? m_ppCells[index] : nullptr;
}

int EmotionPanel::OnCreate(int width, int height) {
    // Without the emotions there is nothing to pick: creation fails rather
    // than showing an empty picker.
    if (m_nCount <= 0) return 0;
    const int w = m_nCellWidth * kPerRow + 2 * kMargin;
    // Integer division finds the last row: 100 emotions give 100 / 15 + 1 = 7 rows, and index 99
    // lands in row 6, column 9, both counted from 0.
    const int h = (m_nCount / kPerRow + 1) * m_nCellHeight + 2 * kMargin;
    SetSize(w, h);

    m_pBack = new (std::nothrow) uiStyleCtrl;
    if (!m_pBack) return 0;
    if (!m_pBack->FromAnimation("EmotionBack", "Framework.EmotionBack", 0, 0, this, 0) ||
        !AppendChild(m_pBack, 0, 0)) {
        // A widget that did not get attached is still this method's to delete.
        delete m_pBack;
        m_pBack = nullptr;
        return 0;
    }
    m_pBack->SetStretch(1);
    m_pBack->SetSize(w, h);

    // Zeroed memory, so that GetCell returns null for the cells not yet made if the loop below
    // breaks off.
    m_ppCells = static_cast<GUI**>(std::calloc(static_cast<size_t>(m_nCount), sizeof(GUI*)));
    if (!m_ppCells) return 0;
    for (int i = 0; i < m_nCount; ++i) {
        auto* cell = new (std::nothrow) GUI;
        if (!cell) return 0;
        const int x = kMargin + (i % kPerRow) * m_nCellWidth;
        const int y = kMargin + (i / kPerRow) * m_nCellHeight;
        if (!cell->FromAnimation("表情", kEmotionAll, 0, 0, this, 0) || !AppendChild(cell, x, y)) {
            delete cell;
            return 0;
        }
        // The cells share one animation and differ by the frame chosen here, so array index, frame
        // and the number in the emotion code agree.
        cell->SetContentFrame(i, 0, 0);
        m_ppCells[i] = cell;
    }

    m_pSelect = new (std::nothrow) GUI;
    if (!m_pSelect) return 0;
    if (!m_pSelect->FromAnimation("EmotionSelect", "Framework.EmotionSelect", 0, 0, this, 0) ||
        !AppendChild(m_pSelect, 0, 0)) {
        delete m_pSelect;
        m_pSelect = nullptr;
        return 0;
    }
    // Hidden until the mouse enters a cell, and deaf to the mouse so that, lying on a cell, it
    // does not take that cell's presses.
    m_pSelect->Show(0);
    m_pSelect->EnableMouse(0);
    return 1;
}

int EmotionPanel::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // The skin is no cell; without this test, entering it would move the highlight to the panel's
    // corner.
    if (!sender || sender == m_pBack) return 0;
    if (code == UIN_MOUSE_ENTER && m_pSelect) {
        Point p;
        sender->GetPos(&p);
        m_pSelect->SetPosPt(&p);
        if (!m_pSelect->IsVisible()) m_pSelect->Show(1);
    } else if (code == UIN_MOUSE_LEAVE && m_pSelect) {
        if (m_pSelect->IsVisible()) m_pSelect->Show(0);
    } else if (code == UIN_LBUTTON && static_cast<int>(wParam) == UIBTN_DOWN) {
        // The sender's place in the array is the index the owner receives.
        for (int i = 0; i < m_nCount; ++i) {
            if (m_ppCells[i] == sender) {
                Notify(UIN_LBUTTON, static_cast<WPARAM>(i), 0);
                break;
            }
        }
    }
    return 0;
}

// ---- CfgFramework ----

CfgFramework::~CfgFramework() = default;

int CfgFramework::OnCreate(int width, int height) {
    m_pEmotionPanel = new (std::nothrow) EmotionPanel;
    if (!m_pEmotionPanel) return 0;
    // The size passed here does not matter: EmotionPanel::OnCreate sets its own from the cells.
    if (!m_pEmotionPanel->Create("表情面板", 1, 1, this, 0) ||
        !AppendChild(m_pEmotionPanel, 0, 0)) {
        delete m_pEmotionPanel;
        m_pEmotionPanel = nullptr;
        return 0;
    }
    m_pEmotionPanel->Show(0);
    return 1;
}

bool CfgFramework::CreateChildren() {
    if (!CfgGui::CreateChildren()) return false;
    // The emotion picker stays above the layout's children.
    if (m_pEmotionPanel) m_pEmotionPanel->BringToFront();
    // Without the catalogue the view stays empty, and the panel still works.
    auto* view = FindChild<CfgItemView>(KW_ITEM_VIEW);
    if (view && !view->GetLibrary().Load(GetFullPath("Props.zip")))
        WriteLog(LOG_INFO, "Can't init item library!");
    return true;
}

void CfgFramework::PlaceChildren() {
    CfgGui::PlaceChildren();
    PlaceEmotionPanel();
}

void CfgFramework::ShowEmotionPanel(int show) {
    if (!m_pEmotionPanel) return;
    m_pEmotionPanel->Show(show);
    m_pEmotionPanel->BringToFront();
    PlaceEmotionPanel();
}

bool CfgFramework::PlaceEmotionPanel() {
    GUI* area = GetGameAreaInterface();
    if (!area || !m_pEmotionPanel) return false;
    // Lines up the bottom right corners: an area at x 100, 800 wide, puts a picker 400 wide at x
    // 500.
    m_pEmotionPanel->SetPos(area->GetX() + area->GetWidth() - m_pEmotionPanel->GetWidth(),
                            area->GetY() + area->GetHeight() - m_pEmotionPanel->GetHeight());
    return true;
}

void CfgFramework::AppendChat(int lineBreak, const char* text, uint32_t colour) {
    auto* view =
        static_cast<RichView*>(FindChild(5, CT_RICHVIEW, 541, "KW_CHAT_PANEL_RICH_VIEW", ""));
    if (!view) return;
    if (lineBreak) view->AppendLineBreak();
    view->AppendText(text, colour);
    view->ScrollToEnd();
}

bool CfgFramework::SetChatInput(const char* text) {
    uiEditCtrl* edit = FindChild<uiEditCtrl>(KW_CHAT_PANEL_EDIT_CTRL);
    if (!edit) return false;
    if (text && *text) {
        edit->SetText(text, 0, 0);
    } else {
        edit->Clear();
    }
    edit->SetRole(UI_ROLE_ACTIVE);
    return true;
}

const char* CfgFramework::EscapeChatText() {
    uiEditCtrl* edit = FindChild<uiEditCtrl>(KW_CHAT_PANEL_EDIT_CTRL);
    if (!edit) return nullptr;
    // The result lives in m_strChatText, so the returned pointer holds only until the next call or
    // the panel's end.
    m_strChatText.clear();
    // Peers show chat as HTML: '&' is escaped too, so "&lt;" typed stays text.
    // GBK trail bytes are never '<', '>' or '&'.
    for (const char* p = edit->GetText(); p && *p; ++p) {
        switch (*p) {
            case '<':
                m_strChatText += "&lt;";
                break;
            case '>':
                m_strChatText += "&gt;";
                break;
            case '&':
                m_strChatText += "&amp;";
                break;
            default:
                m_strChatText += *p;
        }
    }
    return m_strChatText.c_str();
}

GUI* CfgFramework::FindControl(const char* keyword, int id, const char* typeName) {
    const int kind = ControlTypeFromName(typeName);
    // A match with flags 7 anywhere in the tree beats one with flags 5, even if the latter comes
    // earlier in the layout.
    if (GUI* exact = FindChild(7, kind, id, keyword, "")) return exact;
    return FindChild(5, kind, id, keyword, "");
}

int CfgFramework::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    CfgGui::OnNotify(sender, code, wParam, lParam);
    if (code != UIN_LBUTTON || !m_pEmotionPanel) return 0;
    if (sender == m_pEmotionPanel) {
        if (auto* edit =
                static_cast<uiEditCtrl*>(FindControl("KW_CHAT_PANEL_EDIT_CTRL", 542, "EditCtrl"))) {
            // The code goes to the end of what is already typed: "hi" and index 5 make "hi/05e".
            std::string text = edit->GetText() ? edit->GetText() : "";
            text += EmotionCode(static_cast<int>(wParam));
            edit->SetText(text.c_str(), 0, 0);
        }
        m_pEmotionPanel->Show(0);
    } else if (sender == GetGameAreaInterface() && m_pEmotionPanel->IsVisible()) {
        m_pEmotionPanel->Show(0);
    }
    return 0;
}
