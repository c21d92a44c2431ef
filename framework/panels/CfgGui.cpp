#include "framework/panels/CfgGui.h"

#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/FrameInterface.h"
#include "framework/base/GameInterface.h"
#include "framework/panels/CfgAni.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/CfgTitleBar.h"
#include "framework/panels/HtmlView.h"
#include "framework/panels/LayoutKeywords.h"
#include "framework/panels/Number.h"
#include "framework/panels/RichView.h"
#include "framework/panels/UserList.h"
#include "framework/panels/WidgetPool.h"
#include "framework/panels/uiListCtrl.h"

const GuiClassInfo CfgGui::classInfo = {"CfgGui", sizeof(CfgGui), &GUI::classInfo};

namespace {

// The kinds in the order in which ReleaseChildren empties their maps.
constexpr int kReleaseOrder[] = {
    CT_GUI,         CT_STYLECTRL, CT_TEXTCTRL,    CT_CFGANI,      CT_HTMLVIEW,
    CT_BUTTON,      CT_NUMBER,    CT_EDITCTRL,    CT_RICHVIEW,    CT_GAMEAREA,
    CT_CFGTITLEBAR, CT_USERLIST,  CT_CFGITEMCASE, CT_CFGITEMVIEW, CT_CFGGUI,
};

// Text controls that draw in the panel's own bold font.
bool UsesPanelFont(const std::string& keyword) {
    for (const LayoutKeyword& kw : {KW_SELF_NAME, KW_TIME_HOUR, KW_TIME_MINUTE, KW_TIME_SECOND}) {
        if (keyword == kw.keyword) return true;
    }
    return false;
}

// A record whose class does not fit its kind makes nothing.
template <class Record>
Record* RecordOf(ControlConfig* record) {
    return dynamic_cast<Record*>(record);
}

}  // namespace

CfgGui::CfgGui() : m_hFont(CreateXFontByName("宋体", 12, 2, 0)) {}

CfgGui::~CfgGui() {
    if (m_hFont) DestroyXFont(m_hFont);
    for (auto& map : m_mapChildren) map.clear();
}

const GuiClassInfo* CfgGui::GetClassInfo() const {
    return &classInfo;
}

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
        UserList* users = FindUserList();
        if (!users || users != sender) return 0;
        const auto* row = reinterpret_cast<const ListRow*>(lParam);
        if (!row) {
            frame->SetChatTarget(0, 0);
        } else {
            const UserKey key = users->GetRowKey(row);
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
    m_pConfig = record;
    return true;
}

bool CfgGui::ApplyConfig(ControlConfig* record) {
    if (!SetConfig(record)) return false;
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
        if (!CreateChild(child.get())) return false;
    }
    PlaceControl(this, m_pConfig);
    PlaceChildren();
    return true;
}

void CfgGui::Adopt(GUI* widget, const ControlConfig* record) {
    m_mapChildren[record->m_nType][record->m_nID] = widget;
    widget->Show(record->m_bRender);
    widget->EnableMouse(record->m_bCapture);
    widget->SetDraggable(record->m_bDragDrop);
    widget->SetStretch(record->m_bFilling);
}

namespace {

// Attaches a widget taken from `pool`; one that is refused goes back.
template <class T>
T* Attached(GUI* panel, WidgetPool<T>& pool, T* widget) {
    if (!widget) return nullptr;
    if (!panel->AppendChild(widget, 0, 0)) {
        pool.GiveBack(widget);
        return nullptr;
    }
    return widget;
}

}  // namespace

template <class Panel, class Pool>
bool CfgGui::CreatePanel(Pool& pool, ControlConfig* record) {
    Panel* panel = pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0);
    if (!panel) return false;
    if (!panel->SetConfig(record)) {
        pool.GiveBack(panel);
        return false;
    }
    if (!Attached(this, pool, panel)) return false;
    Adopt(panel, record);
    return panel->CreateChildren();
}

bool CfgGui::CreateChild(ControlConfig* record) {
    const int type = record->m_nType;
    std::map<int, GUI*>* map = MapOf(type);
    if (!map) return true;
    if (map->count(record->m_nID)) {
        // The first one keeps the id; a second would be attached but never
        // placed, found, notified or released.
        WriteLog(LOG_INFO, "Layout control %s of id %d is made once, the next is skipped!",
                 ControlTypeName(type), record->m_nID);
        return true;
    }
    const char* caption = record->m_strCaption.c_str();
    const char* resource = record->m_strRes.c_str();
    switch (type) {
        case CT_GUI: {
            auto& pool = GetPlainWidgetPool();
            GUI* widget = record->m_strRes.empty()
                              ? pool.Take(caption, 0, 0, nullptr, 0)
                              : pool.TakeAnimated(caption, resource, 0, 0, nullptr, 0);
            if (!Attached(this, pool, widget)) return false;
            Adopt(widget, record);
            return true;
        }
        case CT_BUTTON: {
            auto& pool = GetButtonPool();
            uiButton* button = Attached(this, pool, pool.TakeButton(caption, resource, nullptr));
            if (!button) return false;
            Adopt(button, record);
            return true;
        }
        case CT_NUMBER: {
            auto* number = new (std::nothrow) Number(resource);
            if (!number || !number->Create(caption, 1, 1, nullptr, 0) ||
                !AppendChild(number, 0, 0)) {
                delete number;
                return false;
            }
            Adopt(number, record);
            return true;
        }
        case CT_HTMLVIEW: {
            auto* htmlRecord = RecordOf<HtmlViewConfig>(record);
            if (!htmlRecord) return false;
            auto& pool = GetHtmlViewPool();
            HtmlView* view = Attached(this, pool, pool.Take(caption, 0, 0, nullptr, 0));
            if (!view) return false;
            Adopt(view, record);
            view->Navigate(htmlRecord->m_strURL.c_str());
            return true;
        }
        case CT_RICHVIEW: {
            auto& pool = GetRichViewPool();
            RichView* view = Attached(this, pool, pool.Take(caption, 0, 0, nullptr, 0));
            if (!view) return false;
            Adopt(view, record);
            return true;
        }
        case CT_STYLECTRL: {
            auto* style = RecordOf<StyleCtrlConfig>(record);
            if (!style) return false;
            auto& pool = GetStyleCtrlPool();
            uiStyleCtrl* skin =
                Attached(this, pool, pool.TakeAnimated(caption, resource, 0, 0, nullptr, 0));
            if (!skin) return false;
            Adopt(skin, record);
            skin->SetVertical(style->m_bVertical);
            return true;
        }
        case CT_TEXTCTRL: {
            auto* textRecord = RecordOf<TextCtrlConfig>(record);
            if (!textRecord) return false;
            auto& pool = GetTextCtrlPool();
            uiTextCtrl* text = Attached(this, pool, pool.Take(caption, 0, 0, nullptr, 0));
            if (!text) return false;
            Adopt(text, record);
            text->SetAutoSize(1);
            text->SetFont(UsesPanelFont(record->m_strKeyword) ? m_hFont : 0);
            text->SetText(textRecord->m_strText.c_str(), 0);
            text->SetColor(textRecord->m_crColor);
            return true;
        }
        case CT_USERLIST: {
            auto* listRecord = RecordOf<UserListConfig>(record);
            if (!listRecord) return false;
            auto& pool = GetUserListPool();
            UserList* users = pool.Take(caption, 0, 0, nullptr, 0);
            if (!users) return false;
            users->SetConfig(listRecord);
            if (!Attached(this, pool, users)) return false;
            Adopt(users, record);
            return users->Create() != 0;
        }
        case CT_EDITCTRL: {
            auto* editRecord = RecordOf<EditCtrlConfig>(record);
            if (!editRecord) return false;
            auto& pool = GetEditCtrlPool();
            uiEditCtrl* edit = Attached(this, pool, pool.Take(caption, 0, 0, nullptr, 0));
            if (!edit) return false;
            Adopt(edit, record);
            edit->SetCaretColor(editRecord->m_crCursor);
            edit->SetTextColor(editRecord->m_crContent);
            return true;
        }
        case CT_GAMEAREA: {
            GameInterface* area = GetGameAreaInterface();
            if (!area) {
                WriteLog(LOG_INFO, "Can't create game interface!");
                return false;
            }
            if (!AppendChild(area, 0, 0)) return false;
            (*map)[record->m_nID] = area;
            return true;
        }
        case CT_CFGGUI:
            return CreatePanel<CfgGui>(GetCfgGuiPool(), record);
        case CT_CFGITEMCASE:
            return CreatePanel<CfgItemCase>(GetItemCasePool(), record);
        case CT_CFGITEMVIEW:
            return CreatePanel<CfgItemView>(GetItemViewPool(), record);
        case CT_CFGTITLEBAR: {
            if (!CreatePanel<CfgTitleBar>(GetTitleBarPool(), record)) return false;
            auto* bar = static_cast<CfgTitleBar*>(GetChild(type, record->m_nID));
            bar->SetMaximized(bar->IsMaximized());
            return true;
        }
        case CT_CFGANI: {
            auto& pool = GetCfgAniPool();
            CfgAni* ani =
                Attached(this, pool, pool.TakeAnimated(caption, resource, 0, 0, nullptr, 0));
            if (!ani) return false;
            Adopt(ani, record);
            return true;
        }
        default:
            return true;
    }
}

void CfgGui::ReleaseChildren() {
    if (!m_pConfig) return;
    for (int type : kReleaseOrder) {
        std::map<int, GUI*> children;
        children.swap(m_mapChildren[type]);
        for (auto& [id, widget] : children) {
            switch (type) {
                case CT_GUI:
                    GetPlainWidgetPool().GiveBack(widget);
                    break;
                case CT_BUTTON:
                    GetButtonPool().GiveBack(static_cast<uiButton*>(widget));
                    break;
                case CT_STYLECTRL:
                    GetStyleCtrlPool().GiveBack(static_cast<uiStyleCtrl*>(widget));
                    break;
                case CT_TEXTCTRL:
                    GetTextCtrlPool().GiveBack(static_cast<uiTextCtrl*>(widget));
                    break;
                case CT_EDITCTRL:
                    GetEditCtrlPool().GiveBack(static_cast<uiEditCtrl*>(widget));
                    break;
                case CT_CFGANI:
                    GetCfgAniPool().GiveBack(static_cast<CfgAni*>(widget));
                    break;
                case CT_HTMLVIEW:
                    GetHtmlViewPool().GiveBack(static_cast<HtmlView*>(widget));
                    break;
                case CT_RICHVIEW:
                    GetRichViewPool().GiveBack(static_cast<RichView*>(widget));
                    break;
                case CT_NUMBER:
                    RemoveChild(widget, 1);
                    break;
                case CT_GAMEAREA:
                    widget->Detach(0);
                    break;
                case CT_USERLIST: {
                    auto* users = static_cast<UserList*>(widget);
                    users->ReleaseChildren();
                    GetUserListPool().GiveBack(users);
                    break;
                }
                case CT_CFGGUI: {
                    auto* panel = static_cast<CfgGui*>(widget);
                    panel->ReleaseChildren();
                    GetCfgGuiPool().GiveBack(panel);
                    break;
                }
                case CT_CFGTITLEBAR: {
                    auto* bar = static_cast<CfgTitleBar*>(widget);
                    bar->ReleaseChildren();
                    GetTitleBarPool().GiveBack(bar);
                    break;
                }
                case CT_CFGITEMCASE: {
                    auto* itemCase = static_cast<CfgItemCase*>(widget);
                    itemCase->ReleaseChildren();
                    GetItemCasePool().GiveBack(itemCase);
                    break;
                }
                case CT_CFGITEMVIEW: {
                    auto* view = static_cast<CfgItemView*>(widget);
                    view->ReleaseChildren();
                    GetItemViewPool().GiveBack(view);
                    break;
                }
                default:
                    break;
            }
        }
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
            case CT_CFGGUI:
            case CT_CFGTITLEBAR:
            case CT_CFGANI:
            case CT_CFGITEMCASE:
            case CT_CFGITEMVIEW: {
                auto* panel = static_cast<CfgGui*>(GetChild(kind, child->m_nID));
                if (!panel) break;
                if (GUI* found = panel->FindChild(flags, type, id, keyword, caption)) return found;
                break;
            }
            default:
                break;
        }
    }
    return nullptr;
}

namespace {

GUI* FindKeyword(CfgGui* panel, const LayoutKeyword& kw) {
    return panel->FindChild(kKeywordSearch, kw.type, kw.id, kw.keyword, "");
}

}  // namespace

// A search of a kind can find a panel whose own record has that kind, so
// the class is checked.
CfgTitleBar* CfgGui::FindTitleBar() {
    return dynamic_cast<CfgTitleBar*>(FindKeyword(this, KW_TITLE_BAR));
}

UserList* CfgGui::FindUserList() {
    return dynamic_cast<UserList*>(FindKeyword(this, KW_USER_LIST));
}

UserList* CfgGui::FindUserListMatch() {
    return dynamic_cast<UserList*>(FindKeyword(this, KW_USER_LIST_MATCH));
}

GUI* CfgGui::FindItemView() {
    return FindKeyword(this, KW_ITEM_VIEW);
}

RichView* CfgGui::FindChatRichView() {
    return dynamic_cast<RichView*>(FindKeyword(this, KW_CHAT_PANEL_RICH_VIEW));
}

uiEditCtrl* CfgGui::FindChatEditCtrl() {
    return dynamic_cast<uiEditCtrl*>(FindKeyword(this, KW_CHAT_PANEL_EDIT_CTRL));
}
