/*
 * Turns a tree of layout records into live widgets and keeps the two in step. CreateChildren walks
 * the current record's children and calls each kind's create function; widgets are filed by kind
 * and id through Enter or Adopt, and placing, finding, notifying and releasing work from these
 * maps. SetConfig must have stored a record first, since without one building, placing, releasing
 * and searching do nothing. Nested panels repeat the work on their own records, so searches and
 * native visibility recurse through them. Button clicks, edit enters and user-list presses are
 * passed on to the main frame.
 */
#include "framework/panels/CfgGui.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/FontHandles.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/FrameInterface.h"
#include "framework/panels/CfgKinds.h"
#include "framework/panels/LayoutKeywords.h"
#include "framework/panels/NativePane.h"
#include "framework/panels/UserList.h"
#include "framework/panels/uiListCtrl.h"

const GuiClassInfo CfgGui::classInfo = {"CfgGui", sizeof(CfgGui), &GUI::classInfo};

namespace {

// The kinds in the order in which ReleaseChildren empties their maps.
constexpr int kReleaseOrder[] = {
    CT_GUI,         CT_STYLECTRL, CT_TEXTCTRL,    CT_CFGANI,      CT_HTMLVIEW,
    CT_BUTTON,      CT_NUMBER,    CT_EDITCTRL,    CT_RICHVIEW,    CT_GAMEAREA,
    CT_CFGTITLEBAR, CT_USERLIST,  CT_CFGITEMCASE, CT_CFGITEMVIEW, CT_CFGGUI,
};

}  // namespace

CfgGui::CfgGui() : m_hFont(CreateXFontByName("宋体", 12, 2, 0)) {}

CfgGui::~CfgGui() {
    if (m_hFont) DestroyXFont(m_hFont);
    for (auto& map : m_mapChildren) map.clear();
}

const GuiClassInfo* CfgGui::GetClassInfo() const {
    return &classInfo;
}

// Null for the kinds that are not kept as children here, which makes CreateChild skip their
// records.
std::map<int, GUI*>* CfgGui::MapOf(int type) {
    switch (type) {
        case CT_NONE:
        case CT_CFGFRAMEWORK:
        case CT_CFGCHATPANEL:
            return nullptr;
        default:
            return type > 0 && type < CT_COUNT ? &m_mapChildren[type] : nullptr;
    }
}

GUI* CfgGui::GetChild(int type, int id) const {
    // The range test keeps a type taken straight from a record from indexing outside the array.
    if (type <= 0 || type >= CT_COUNT) return nullptr;
    auto it = m_mapChildren[type].find(id);
    return it == m_mapChildren[type].end() ? nullptr : it->second;
}

// ---- GUI ----

void CfgGui::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    PlaceChildren();
}

// Not the base's report to the owner: this runs for nested panels too, which
// were not dragged themselves.
void CfgGui::OnDragged() {
    // Nested panels are in this list too, so the drag is passed on to the panes inside them.
    for (int type : {CT_HTMLVIEW, CT_RICHVIEW, CT_CFGGUI}) {
        for (auto& [id, child] : m_mapChildren[type]) child->OnDragged();
    }
}

void CfgGui::OnShow(int visible) {
    GUI::OnShow(visible);
    ShowNative(visible != 0);
}

int CfgGui::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    int kind = CT_NONE;
    if (code == UIN_BUTTON_CLICK)
        kind = CT_BUTTON;
    else if (code == UIN_EDIT_ENTER)
        kind = CT_EDITCTRL;
    FrameInterface* frame = GetMainFrameInterface();
    if (!frame || !m_pConfig) return 0;
    if (kind != CT_NONE) {
        for (const auto& child : m_pConfig->m_lstChildren) {
            // The sender is known by its pointer, not by an id: the widget filed for the record is
            // looked up and compared, so a control that is no direct child of this panel raises no
            // event.
            if (child->m_nType != kind || GetChild(kind, child->m_nID) != sender) continue;
            ControlEvent event;
            event.code = code;
            event.wParam = static_cast<int>(wParam);
            event.lParam = static_cast<int>(lParam);
            event.type = ControlTypeName(kind);
            event.id = child->m_nID;
            event.keyword = child->m_strKeyword;
            // Ids are unique per kind, so one record at most is the sender's.
            // The handler may rebuild this panel: nothing of the walk is
            // used after it.
            frame->OnControlEvent(event);
            break;
        }
    } else if (code == UIN_USERLIST_PRESS && static_cast<int>(wParam) == UIBTN_DOWN) {
        UserList* users = FindChild<UserList>(KW_USER_LIST);
        if (!users || users != sender) return 0;
        const auto* row = reinterpret_cast<const ListRow*>(lParam);
        if (!row) {
            // A press with no row under it clears the chat target.
            frame->SetChatTarget(0, 0);
        } else {
            const UserKey key = users->GetRowKey(row);
            // A row whose key is zero in both words leaves the target as it was.
            if (!(key == UserKey{}))
                frame->SetChatTarget(static_cast<int>(key.numId), static_cast<int>(key.areaId));
        }
    }
    return 0;
}

// ---- the panel's own ----

void CfgGui::ShowNative(bool visible) {
    for (int type : {CT_HTMLVIEW, CT_RICHVIEW}) {
        for (auto& [id, pane] : m_mapChildren[type])
            static_cast<NativePane*>(pane)->ShowNative(visible);
    }
    for (auto& [id, panel] : m_mapChildren[CT_CFGGUI])
        static_cast<CfgGui*>(panel)->ShowNative(visible);
}

bool CfgGui::SetConfig(ControlConfig* record) {
    if (!record) return false;
    // Only the pointer is kept, so the record must outlive its use by this panel.
    m_pConfig = record;
    return true;
}

bool CfgGui::ApplyConfig(ControlConfig* record) {
    if (!SetConfig(record)) return false;
    // Releasing after the record has changed still reaches the old widgets, because
    // ReleaseChildren goes by the maps; it needs the record only to be non-null.
    ReleaseChildren();
    if (!CreateChildren()) return false;
    PlaceControl(this, m_pConfig);
    PlaceChildren();
    return true;
}

bool CfgGui::CreateChildren() {
    if (!m_pConfig) return false;
    ReleaseChildren();
    for (const auto& child : m_pConfig->m_lstChildren) {
        // Stopping here leaves the children already made in their maps until the next
        // ReleaseChildren.
        if (!CreateChild(child.get())) return false;
    }
    PlaceControl(this, m_pConfig);
    PlaceChildren();
    return true;
}

void CfgGui::Enter(GUI* widget, const ControlConfig* record) {
    m_mapChildren[record->m_nType][record->m_nID] = widget;
}

// Enter plus the record's switches; a widget filed through Enter alone keeps its own visibility,
// mouse, drag and stretch settings.
void CfgGui::Adopt(GUI* widget, const ControlConfig* record) {
    Enter(widget, record);
    widget->Show(record->m_bRender);
    widget->EnableMouse(record->m_bCapture);
    widget->SetDraggable(record->m_bDragDrop);
    widget->SetStretch(record->m_bFilling);
}

bool CfgGui::CreateChild(ControlConfig* record) {
    const int type = record->m_nType;
    const CfgKind& kind = GetCfgKind(type);
    // A kind that cannot be made counts as done: returning false would stop CreateChildren and
    // lose the rest of the layout.
    if (!kind.create || !MapOf(type)) return true;
    if (MapOf(type)->count(record->m_nID)) {
        // The first one keeps the id; a second would be attached but never
        // placed, found, notified or released.
        WriteLog(LOG_INFO, "Layout control %s of id %d is made once, the next is skipped!",
                 ControlTypeName(type), record->m_nID);
        return true;
    }
    return kind.create(*this, record);
}

void CfgGui::ReleaseChildren() {
    if (!m_pConfig) return;
    for (int type : kReleaseOrder) {
        std::map<int, GUI*> children;
        // The map is emptied before its widgets are released, so a lookup made during a release
        // finds none that is already gone.
        children.swap(m_mapChildren[type]);
        const CfgKind& kind = GetCfgKind(type);
        if (!kind.release) continue;
        for (auto& [id, widget] : children) kind.release(*this, widget);
    }
}

void CfgGui::PlaceChildren() {
    if (!m_pConfig) return;
    for (const auto& child : m_pConfig->m_lstChildren) {
        if (GUI* widget = GetChild(child->m_nType, child->m_nID)) PlaceControl(widget, child.get());
    }
}

// ---- finders ----

GUI* CfgGui::FindChild(int flags, int type, int id, const char* keyword, const char* caption) {
    if (!m_pConfig) return nullptr;
    // The panel itself is tested first, then its children in record order, depth first; the first
    // match wins.
    if (MatchControlConfig(m_pConfig, flags, type, id, keyword, caption)) return this;
    for (const auto& child : m_pConfig->m_lstChildren) {
        const int kind = child->m_nType;
        switch (kind) {
            case CT_GUI:
            case CT_BUTTON:
            case CT_NUMBER:
            case CT_HTMLVIEW:
            case CT_STYLECTRL:
            case CT_TEXTCTRL:
            case CT_USERLIST:
            case CT_EDITCTRL:
            case CT_RICHVIEW: {
                if (kind != type) break;
                GUI* widget = GetChild(kind, child->m_nID);
                if (widget && MatchControlConfig(child.get(), flags, type, id, keyword, caption))
                    return widget;
                break;
            }
            default: {
                // The type sought is not compared here: a nested panel tests itself at the start
                // of its own FindChild and then searches its children.
                if (!GetCfgKind(kind).nested) break;
                auto* panel = static_cast<CfgGui*>(GetChild(kind, child->m_nID));
                if (!panel) break;
                if (GUI* found = panel->FindChild(flags, type, id, keyword, caption)) return found;
                break;
            }
        }
    }
    return nullptr;
}
