/*
 * Builds small pop-up boxes from shared parts and turns clicks on their child controls into a
 * notification to the owner or, for the reward, into an opened address, then hides the box. A box
 * is built once in OnCreate and filled afresh before it is shown, so the same widgets serve many
 * uses. Request dialogs are also pooled: two file-wide lists hold them, opening takes one from the
 * free list, closing puts it back, and the destructor removes a deleted dialog from both. The
 * lists have no lock, so their callers must stay on one thread.
 */
#include "game/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>

#include "engine/core/GbkText.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/GameWidgets.h"
#include "game/TextWidgets.h"
#include "platform/shell/Shell.h"

using gamewidgets::AddAnimated;
using gamewidgets::AddButton;
using gamewidgets::AddText;

namespace {

constexpr int kRowHeight = 18;
constexpr int kMenuWidth = 96;
constexpr int kPopupMargin = 10;
constexpr int kGlideSteps = 5;

// Back, text, OK, optionally Cancel, and Close at (233, 0); the dialog takes
// the back's size and can be dragged.
bool BuildBox(GUI* box, BoxParts* parts, const char* okAnimation, bool withCancel) {
    // Close is created last on purpose of the callers' checks: a non-null parts->close means that
    // every earlier part exists too. On failure the parts made so far stay set and the rest stay
    // null.
    parts->back = AddAnimated(box, new (std::nothrow) GUI, "背景", "game.MsgBoxBack", 0, 0, box);
    if (!parts->back) return false;
    parts->back->EnableMouse(0);
    parts->text = AddText(box, "手牌", 1, 1, 0, 0, 0xFFFFFFFF, nullptr);
    if (!parts->text) return false;
    parts->text->EnableMouse(0);
    parts->ok = AddButton<uiButton>(box, "确定按钮", okAnimation, 0, 0);
    if (!parts->ok) return false;
    if (withCancel) {
        parts->cancel = AddButton<uiButton>(box, "放弃按钮", "game.SubPanelButtonCancel", 0, 0);
        if (!parts->cancel) return false;
    }
    parts->close = AddButton<uiButton>(box, "关闭按钮", "game.SubPanelButtonClose", 233, 0);
    if (!parts->close) return false;
    // The boxes are created at 1 by 1, so their real size comes from the loaded back picture and
    // can only be set once that exists.
    box->SetSize(parts->back->GetWidth(), parts->back->GetHeight());
    box->SetDraggable(1);
    return true;
}

// The text centred over the box, dy pixels below centre.
void SetBoxText(GUI* box, uiTextCtrl* text, const char* value, int dy) {
    // The text goes in before the centring, since centring depends on the control's size, which
    // may follow its text.
    text->SetText(value, 0);
    text->CenterIn(box, 0, dy);
}

}  // namespace

// ---- MessageBoxPanel ----

int MessageBoxPanel::OnCreate(int width, int height) {
    return BuildBox(this, &m_parts, "game.SubPanelButtonOK", true) ? 1 : 0;
}

void MessageBoxPanel::ShowMessage(const char* text, int buttons) {
    // A box whose building failed stays hidden; this one test covers the text and both buttons
    // used below.
    if (!m_parts.close) return;
    SetBoxText(this, m_parts.text, text, -5);
    // With buttons 3 OK stands at 71 and Cancel at 153; with 1 OK stands alone at 160. With 0
    // neither is shown and Close is the only way out.
    const bool ok = (buttons & 1) != 0;
    const bool cancel = (buttons & 2) != 0;
    m_parts.ok->Show(ok);
    m_parts.cancel->Show(cancel);
    if (cancel) {
        m_parts.ok->SetPos(71, 105);
        m_parts.cancel->SetPos(153, 105);
    } else {
        m_parts.ok->SetPos(160, 105);
    }
    Show(1);
}

void MessageBoxPanel::Cancel() {
    // The owner hears of the choice while the box is still visible. A handler that shows this same
    // box again during the notification would have it hidden by the next line.
    Notify(GAMEN_BOX_CANCEL, 0, 0);
    Show(0);
}

int MessageBoxPanel::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    if (code != UIN_BUTTON_CLICK) return 0;
    if (sender == m_parts.ok) {
        Notify(GAMEN_BOX_OK, 0, 0);
        // Close and Cancel share one path below, so the owner gets the same code for both and
        // can't tell them apart.
        Show(0);
    } else if (sender == m_parts.cancel || sender == m_parts.close) {
        Cancel();
    }
    return 0;
}

// ---- SetUpPanel ----

int SetUpPanel::OnCreate(int width, int height) {
    m_pBack = AddAnimated(this, new (std::nothrow) GUI, "背景", "game.SetUpPanelBack", 0, 0, this);
    if (!m_pBack) return 0;
    m_pBack->EnableMouse(0);
    struct Place {
        const char* name;
        int x, y;
    };
    // The order must follow the enum kSound, kAnimation, kTopmost, kFlash, because the index links
    // a toggle to its entry in m_values.
    static const Place toggles[kValueCount] = {
        {"声音", 24, 37}, {"动画", 24, 66}, {"窗口置顶", 148, 37}, {"窗口提示", 148, 66}};
    for (int i = 0; i < kValueCount; ++i) {
        m_toggles[i] = AddButton<uiPushButton>(this, toggles[i].name, "game.SetUpPanelPushButton",
                                               toggles[i].x, toggles[i].y);
        if (!m_toggles[i]) return 0;
        m_toggles[i]->SetSize(80, 15);
    }
    m_pOk = AddButton<uiButton>(this, "确定按钮", "game.SubPanelButtonOK", 63, 112);
    // Each button is made only if the one before it was, so the single test of m_pClose below
    // covers all three.
    m_pCancel = m_pOk ? AddButton<uiButton>(this, "放弃按钮", "game.SubPanelButtonCancel", 145, 112)
                      : nullptr;
    m_pClose = m_pCancel ? AddButton<uiButton>(this, "关闭按钮", "game.SubPanelButtonClose", 233, 0)
                         : nullptr;
    if (!m_pClose) return 0;
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    return 1;
}

namespace {

// The animation value is the "no animation" option (ANI), but its box says
// 动画: ticked while the animations play. For 0/1 this is its own inverse.
int Ticked(int i, int value) {
    // Values other than 0 and 1 are normalised on the round trip: a sound value of 5 ticks the box
    // and comes back as 1, an animation value of 2 leaves it unticked and also comes back as 1.
    return (i == SetUpPanel::kAnimation ? value == 0 : value != 0) ? 1 : 0;
}

}  // namespace

void SetUpPanel::Open(const int values[kValueCount]) {
    for (int i = 0; i < kValueCount; ++i) {
        // The given values are kept besides the ticks, so that GetValues still returns them when
        // the user cancels.
        m_values[i] = values[i];
        if (m_toggles[i]) m_toggles[i]->SetCheck(Ticked(i, values[i]));
    }
    Show(1);
}

int SetUpPanel::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    if (code != UIN_BUTTON_CLICK) return 0;
    if (sender == m_pOk) {
        // The same turn back: a box read as it was ticked gives the value.
        for (int i = 0; i < kValueCount; ++i)
            m_values[i] = Ticked(i, m_toggles[i]->GetCheck() ? 1 : 0);
        // The new values are stored before this call, so the owner can read them with GetValues
        // inside its handler. Cancel and Close send nothing and leave m_values alone.
        Notify(GAMEN_SETUP_OK, 0, 0);
        Show(0);
    } else if (sender == m_pCancel || sender == m_pClose) {
        Show(0);
    }
    return 0;
}

// ---- RewardBox ----

int RewardBox::OnCreate(int width, int height) {
    // Built without Cancel, so m_parts.cancel stays null here and must not be used.
    return BuildBox(this, &m_parts, "game.SubPanelButtonReward", false) ? 1 : 0;
}

void RewardBox::ShowReward(const std::string& text, const std::string& address) {
    if (!m_parts.close) return;
    // Kept until OK is pressed, which may be long after the caller's string is gone.
    m_address = address;
    std::string wrapped;
    // The box has a fixed size, so a long text is broken into lines first; the centring then works
    // on the wrapped text.
    WrapText(&wrapped, text, 28);
    SetBoxText(this, m_parts.text, wrapped.c_str(), -5);
    m_parts.ok->SetPos(90, 105);
    m_parts.ok->Show(1);
    Show(1);
}

int RewardBox::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    if (code != UIN_BUTTON_CLICK) return 0;
    if (sender == m_parts.ok) {
        // The address comes from the server: the shell layer opens only web
        // addresses, in the user's browser, and logs what it refuses.
        platform::shell::OpenAddress(m_address.c_str());
        Show(0);
    } else if (sender == m_parts.close) {
        Show(0);
    }
    return 0;
}

// ---- ToolMenu ----

int ToolMenu::OnCreate(int width, int height) {
    m_pBack = AddAnimated(this, new (std::nothrow) uiStyleCtrl, "背景", "game.ToolMenuBack", 0, 0);
    if (!m_pBack) return 0;
    m_pHighlight = AddAnimated(this, new (std::nothrow) uiStyleCtrl, "MenuSelect",
                               "game.ToolMenuSelect", 0, 0);
    if (!m_pHighlight) return 0;
    // The highlight lies over the items. If it took the mouse, the item under it would no longer
    // report the pointer entering or pressing.
    m_pHighlight->EnableMouse(0);
    m_pHighlight->Show(0);
    return 1;
}

void ToolMenu::AddItem(const std::string& text, int value, uint32_t colour) {
    auto* item = new (std::nothrow) uiTextCtrl;
    if (!item) return;
    // Before the highlight, so the highlight is drawn over the items.
    if (!item->Create("文本", 1, 1, this, 0) || !InsertChild(item, 0, 0, m_pHighlight, 0)) {
        // An item that was not inserted has no parent to delete it, and it is in neither vector
        // yet.
        delete item;
        return;
    }
    // Both vectors grow together: OnNotify uses an item's position in m_items to find its value in
    // m_values.
    m_items.push_back(item);
    m_values.push_back(value);
    item->SetColor(colour);
    item->SetAlign(0, -1);
    item->SetText(text.c_str(), 0);
    Layout();
}

void ToolMenu::Clear() {
    // The widgets go too: a menu refilled from the phrase list would otherwise
    // keep every old item as a hidden child.
    for (uiTextCtrl* item : m_items) RemoveChild(item, 1);
    // Nothing is laid out here; the menu keeps its old size until the next AddItem or PopupAt.
    m_items.clear();
    m_values.clear();
}

void ToolMenu::Layout() {
    if (!m_pBack || !m_pHighlight) return;
    const int n = GetItemCount();
    // This is 18 per item plus 18 above and below: three items give 2 * (27 + 18) = 90, with rows
    // at 18, 36 and 54. An empty menu is sized as if it had one item, 54 high.
    m_pBack->SetSize(kMenuWidth, 2 * (9 * std::max(n, 1) + kRowHeight));
    SetSize(m_pBack->GetWidth(), m_pBack->GetHeight());
    m_pHighlight->SetSize(GetWidth() - 12, kRowHeight);
    for (int i = 0; i < n; ++i) {
        m_items[static_cast<size_t>(i)]->SetAutoSize(0);
        m_items[static_cast<size_t>(i)]->SetSize(m_pHighlight->GetWidth(), kRowHeight);
        m_items[static_cast<size_t>(i)]->SetPos(6, kRowHeight * i + kRowHeight);
    }
    // An empty menu has no row to glide to, and GlideTo indexes m_items without a check.
    if (n > 0) GlideTo(0);
}

void ToolMenu::GlideTo(int index) {
    // The highlight sits 4 pixels above its item's top: for the third row, at y 54, it moves to
    // 50. The index must be valid.
    m_pHighlight->MoveTo(6, m_items[static_cast<size_t>(index)]->GetY() - 4, kGlideSteps, 0);
    m_pHighlight->Show(1);
}

void ToolMenu::PopupAt(int x, int y, GUI* reference) {
    if (!reference) reference = GetParent();
    if (!reference) return;
    const Rect r = reference->GetAbsRect();
    // The size is already right here because AddItem lays the menu out after each item.
    const int w = GetWidth();
    const int h = GetHeight();
    // Pushes the menu back inside the right edge, and below likewise the bottom one. With an edge
    // at 800 and a width of 96, x 750 would end at 846, so it becomes 694. Positions are absolute,
    // like the reference rectangle.
    if (x + w > r.right - kPopupMargin) x = r.right - w - kPopupMargin;
    if (y + h > r.bottom - kPopupMargin) y = r.bottom - h - kPopupMargin;
    SetAbsPos(x, y);
    // Laying out again also returns the highlight to the first item, wherever the last use left
    // it.
    Layout();
    BringToFront();
    Show(1);
}

int ToolMenu::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // Only the items count as senders; the back and the highlight are not in m_items and are
    // ignored.
    auto it = std::find(m_items.begin(), m_items.end(), sender);
    if (it == m_items.end()) return 0;
    const size_t i = static_cast<size_t>(it - m_items.begin());
    if (code == UIN_MOUSE_ENTER) {
        GlideTo(static_cast<int>(i));
        Notify(GAMEN_TOOLMENU_ITEM, 3, m_values[i]);
    } else if (code == UIN_LBUTTON && static_cast<int>(wParam) == UIBTN_DOWN) {
        Notify(GAMEN_TOOLMENU_ITEM, 2, m_values[i]);
        Show(0);
    }
    return 0;
}

// ---- RequestDialog ----

namespace {

// A dialog returned by OpenRequestDialog is in exactly one of these lists until it is deleted.
std::deque<RequestDialog*> g_openRequests;
std::deque<RequestDialog*> g_freeRequests;

void Forget(std::deque<RequestDialog*>* list, RequestDialog* dialog) {
    // Does nothing for a dialog that is not in the list, which lets the destructor call it for
    // both lists.
    list->erase(std::remove(list->begin(), list->end(), dialog), list->end());
}

// A dialog the widget tree deleted leaves both lists.
class PooledRequestDialog : public RequestDialog {
public:
    ~PooledRequestDialog() override {
        // Without this a dialog deleted along with its parent would leave a dangling pointer that
        // a later find, open or destroy would use.
        Forget(&g_openRequests, this);
        Forget(&g_freeRequests, this);
    }
};

}  // namespace

int RequestDialog::OnCreate(int width, int height) {
    return BuildBox(this, &m_parts, "game.SubPanelButtonOK", true) ? 1 : 0;
}

void RequestDialog::ShowRequest(const char* text) {
    if (!m_parts.close) return;
    SetBoxText(this, m_parts.text, text, 0);
    m_parts.ok->SetPos(71, 105);
    m_parts.cancel->SetPos(153, 105);
    BringToFront();
    Show(1);
}

void RequestDialog::Refuse() {
    // Answering only hides the dialog. It stays in the open list, and FindRequestDialog still
    // finds it, until CloseRequestDialog is called with its keys.
    Notify(GAMEN_REQUEST_ANSWER, 0, 0);
    Show(0);
}

int RequestDialog::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    if (code != UIN_BUTTON_CLICK) return 0;
    if (sender == m_parts.ok) {
        Notify(GAMEN_REQUEST_ANSWER, 1, 0);
        Show(0);
    } else if (sender == m_parts.cancel || sender == m_parts.close) {
        Refuse();
    }
    return 0;
}

RequestDialog* OpenRequestDialog(GUI* owner, const char* requesterName, uintptr_t keyA, int keyB) {
    RequestDialog* dialog = nullptr;
    // A reused dialog still has the child widgets from its first OnCreate, so only the owner, name
    // and keys need setting again.
    if (!g_freeRequests.empty()) {
        dialog = g_freeRequests.front();
        g_freeRequests.pop_front();
    } else {
        dialog = new (std::nothrow) PooledRequestDialog;
        if (!dialog) return nullptr;
        // Created without a parent, as the caller attaches it later. A dialog that fails here is
        // in neither list, so deleting it is enough.
        if (!dialog->Create("请求对话框", 1, 1, nullptr, 0)) {
            delete dialog;
            return nullptr;
        }
    }
    dialog->SetOwner(owner);
    // At most 31 bytes, never half a character.
    std::memset(dialog->m_szRequester, 0, sizeof dialog->m_szRequester);
    CopyGbkText(dialog->m_szRequester, sizeof dialog->m_szRequester, requesterName);
    dialog->m_keyA = keyA;
    dialog->m_keyB = keyB;
    // No check is made for an open dialog with the same keys; a second one would be hidden behind
    // the first in FindRequestDialog.
    g_openRequests.push_back(dialog);
    return dialog;
}

RequestDialog* FindRequestDialog(uintptr_t keyA, int keyB) {
    for (RequestDialog* dialog : g_openRequests)
        if (dialog->m_keyA == keyA && dialog->m_keyB == keyB) return dialog;
    return nullptr;
}

void CloseRequestDialog(const char* requesterName, uintptr_t keyA, int keyB) {
    RequestDialog* dialog = FindRequestDialog(keyA, keyB);
    if (!dialog) return;
    dialog->Show(0);
    // A pooled dialog must not remain a child of its old parent, or it would be deleted with that
    // parent instead of waiting for reuse.
    dialog->Detach(0);
    Forget(&g_openRequests, dialog);
    g_freeRequests.push_back(dialog);
}

int GetOpenRequestCount() {
    return static_cast<int>(g_openRequests.size());
}

int GetFreeRequestCount() {
    return static_cast<int>(g_freeRequests.size());
}

void DestroyRequestDialogs() {
    // Each dialog's destructor takes it out of its list.
    while (!g_openRequests.empty()) delete g_openRequests.front();
    while (!g_freeRequests.empty()) delete g_freeRequests.front();
}
