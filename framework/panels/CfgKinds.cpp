/*
 * Holds the table that tells, for each kind of layout child, how to make it and how to give it
 * back. A maker checks the record's class where it needs one, takes a widget from its pool,
 * attaches it to the panel, enters it in the panel's map and then applies the settings of its
 * kind. Nested panels recurse through CreateChildren, so a failure deep inside comes back up as
 * false. The table is indexed by kind, so its rows must keep the order of the kind list, and each
 * row's release function must name the same widget class and pool as its maker.
 */
#include "framework/panels/CfgKinds.h"

#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/base/FrameAccess.h"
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

namespace {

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
    // Null on a mismatch. The makers call this before taking a widget, so a bad record leaves
    // nothing to give back.
    return dynamic_cast<Record*>(record);
}

// Attaches a widget taken from `pool`; one that is refused goes back.
template <class T>
T* Attached(GUI* panel, WidgetPool<T>& pool, T* widget) {
    // Accepts the pool's null directly, so a maker can nest the Take call in this one and test a
    // single result for both failures.
    if (!widget) return nullptr;
    if (!panel->AppendChild(widget, 0, 0)) {
        // The panel did not take the widget, so it would belong to nobody if it did not return to
        // its pool here.
        pool.GiveBack(widget);
        return nullptr;
    }
    return widget;
}

// ---- made ----

bool MakePlain(CfgGui& panel, ControlConfig* record) {
    auto& pool = GetPlainWidgetPool();
    const char* caption = record->m_strCaption.c_str();
    // Only a record that names a resource gets an animated widget; without one the widget is taken
    // bare.
    GUI* widget = record->m_strRes.empty()
                      ? pool.Take(caption, 0, 0, nullptr, 0)
                      : pool.TakeAnimated(caption, record->m_strRes.c_str(), 0, 0, nullptr, 0);
    // The result is used only as a yes or no: on success it is the same pointer as widget, and a
    // null widget ends here too.
    if (!Attached(&panel, pool, widget)) return false;
    panel.Adopt(widget, record);
    return true;
}

bool MakeButton(CfgGui& panel, ControlConfig* record) {
    auto& pool = GetButtonPool();
    uiButton* button =
        Attached(&panel, pool,
                 pool.TakeButton(record->m_strCaption.c_str(), record->m_strRes.c_str(), nullptr));
    if (!button) return false;
    panel.Adopt(button, record);
    return true;
}

bool MakeNumber(CfgGui& panel, ControlConfig* record) {
    // Numbers have no pool. The nothrow form gives null when memory runs out, which the condition
    // below turns into a failed build instead of an exception.
    auto* number = new (std::nothrow) Number(record->m_strRes.c_str());
    if (!number || !number->Create(record->m_strCaption.c_str(), 1, 1, nullptr, 0) ||
        !panel.AppendChild(number, 0, 0)) {
        // Reached from all three failures, including a null number, for which delete does nothing.
        // After a successful AppendChild the tree owns the widget and it must not be deleted here.
        delete number;
        return false;
    }
    panel.Adopt(number, record);
    return true;
}

bool MakeHtmlView(CfgGui& panel, ControlConfig* record) {
    auto* htmlRecord = RecordOf<HtmlViewConfig>(record);
    if (!htmlRecord) return false;
    auto& pool = GetHtmlViewPool();
    HtmlView* view =
        Attached(&panel, pool, pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0));
    if (!view) return false;
    panel.Adopt(view, record);
    // The address comes from the derived record, which is why the plain ControlConfig is not
    // enough for this kind. Loading starts only when the view is attached and mapped.
    view->Navigate(htmlRecord->m_strURL.c_str());
    return true;
}

bool MakeRichView(CfgGui& panel, ControlConfig* record) {
    auto& pool = GetRichViewPool();
    RichView* view =
        Attached(&panel, pool, pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0));
    if (!view) return false;
    panel.Adopt(view, record);
    return true;
}

bool MakeStyleCtrl(CfgGui& panel, ControlConfig* record) {
    auto* style = RecordOf<StyleCtrlConfig>(record);
    if (!style) return false;
    auto& pool = GetStyleCtrlPool();
    uiStyleCtrl* skin = Attached(&panel, pool,
                                 pool.TakeAnimated(record->m_strCaption.c_str(),
                                                   record->m_strRes.c_str(), 0, 0, nullptr, 0));
    if (!skin) return false;
    panel.Adopt(skin, record);
    skin->SetVertical(style->m_bVertical);
    return true;
}

bool MakeTextCtrl(CfgGui& panel, ControlConfig* record) {
    auto* textRecord = RecordOf<TextCtrlConfig>(record);
    if (!textRecord) return false;
    auto& pool = GetTextCtrlPool();
    uiTextCtrl* text =
        Attached(&panel, pool, pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0));
    if (!text) return false;
    panel.Adopt(text, record);
    text->SetAutoSize(1);
    // Only the own name and the three time fields get the panel's font; the others are set to 0
    // explicitly, so no font set earlier stays on a widget that comes from a pool.
    text->SetFont(UsesPanelFont(record->m_strKeyword) ? panel.GetPanelFont() : 0);
    text->SetText(textRecord->m_strText.c_str(), 0);
    text->SetColor(textRecord->m_crColor);
    return true;
}

bool MakeUserList(CfgGui& panel, ControlConfig* record) {
    auto* listRecord = RecordOf<UserListConfig>(record);
    if (!listRecord) return false;
    auto& pool = GetUserListPool();
    UserList* users = pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0);
    if (!users) return false;
    // The list gets its record before it is attached, since Create, run last, fills in a list that
    // must already know what it shows.
    users->SetConfig(listRecord);
    if (!Attached(&panel, pool, users)) return false;
    panel.Adopt(users, record);
    // When Create returns 0 the build fails, but the list stays attached and in the map, where the
    // panel's ReleaseChildren can still reach it.
    return users->Create() != 0;
}

bool MakeEditCtrl(CfgGui& panel, ControlConfig* record) {
    auto* editRecord = RecordOf<EditCtrlConfig>(record);
    if (!editRecord) return false;
    auto& pool = GetEditCtrlPool();
    uiEditCtrl* edit =
        Attached(&panel, pool, pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0));
    if (!edit) return false;
    panel.Adopt(edit, record);
    edit->SetCaretColor(editRecord->m_crCursor);
    edit->SetTextColor(editRecord->m_crContent);
    return true;
}

// The game's own widget: attached, without the record's flags.
bool MakeGameArea(CfgGui& panel, ControlConfig* record) {
    // The area is borrowed, not taken from a pool, so a refused AppendChild below has nothing to
    // give back.
    GameInterface* area = GetGameAreaInterface();
    if (!area) {
        WriteLog(LOG_INFO, "Can't create game interface!");
        return false;
    }
    if (!panel.AppendChild(area, 0, 0)) return false;
    // Enter rather than Adopt: the area can be found by kind and id, but keeps its own flags.
    panel.Enter(area, record);
    return true;
}

// A nested panel takes the record and makes its own children.
template <class Panel, WidgetPool<Panel>& (*Pool)()>
bool MakePanel(CfgGui& parent, ControlConfig* record) {
    auto& pool = Pool();
    Panel* panel = pool.Take(record->m_strCaption.c_str(), 0, 0, nullptr, 0);
    if (!panel) return false;
    // Attached has not run yet, so a refused record must send the panel back to its pool by hand.
    if (!panel->SetConfig(record)) {
        pool.GiveBack(panel);
        return false;
    }
    if (!Attached(&parent, pool, panel)) return false;
    parent.Adopt(panel, record);
    // Runs last, when the panel has its record and its place in the tree. If it fails, the panel
    // stays attached and mapped with the children made so far, and false goes up to the parent's
    // build.
    return panel->CreateChildren();
}

// The title bar refreshes its buttons once it is made.
bool MakeTitleBar(CfgGui& parent, ControlConfig* record) {
    if (!MakePanel<CfgTitleBar, GetTitleBarPool>(parent, record)) return false;
    // MakePanel returns true only after Adopt has entered the bar under this kind and id, so the
    // lookup finds it and the cast fits.
    auto* bar = static_cast<CfgTitleBar*>(parent.GetChild(record->m_nType, record->m_nID));
    // Passing the present state leaves the window alone and only shows or hides the buttons. It
    // has to wait until here, because CreateChildren has only now made them.
    bar->SetMaximized(bar->IsMaximized());
    return true;
}

bool MakeCfgAni(CfgGui& panel, ControlConfig* record) {
    auto& pool = GetCfgAniPool();
    CfgAni* ani = Attached(&panel, pool,
                           pool.TakeAnimated(record->m_strCaption.c_str(), record->m_strRes.c_str(),
                                             0, 0, nullptr, 0));
    if (!ani) return false;
    panel.Adopt(ani, record);
    return true;
}

// ---- given back ----

template <class T, WidgetPool<T>& (*Pool)()>
void GiveBack(CfgGui&, GUI* widget) {
    // The cast is unchecked: it is right only because the table pairs this function with the maker
    // of the same class.
    Pool().GiveBack(static_cast<T*>(widget));
}

// A nested panel (and the user list) lets go of its own children first.
template <class T, WidgetPool<T>& (*Pool)()>
void ReleaseAndGiveBack(CfgGui&, GUI* widget) {
    auto* panel = static_cast<T*>(widget);
    // The children return to their own pools first; otherwise the panel would lie in its pool with
    // the old children still in it, ready to be handed out again.
    panel->ReleaseChildren();
    Pool().GiveBack(panel);
}

void DeleteNumber(CfgGui& panel, GUI* widget) {
    // The counterpart of the new in MakeNumber: the panel removes the widget and deletes it, as no
    // pool would take it.
    panel.RemoveChild(widget, 1);
}

void DetachGameArea(CfgGui&, GUI* widget) {
    // The game area outlives the panel's children, so it is only taken out of the tree and can be
    // attached again by a later build.
    widget->Detach(0);
}

// Both functions are null, so a caller must test the pointer before it calls through an entry.
constexpr CfgKind kNothing = {nullptr, nullptr, false};

// Indexed by kind: the layout's kind list in order.
constexpr CfgKind kKinds[CT_COUNT] = {
    /* CT_NONE */ kNothing,
    /* CT_GUI */ {&MakePlain, &GiveBack<GUI, GetPlainWidgetPool>, false},
    /* CT_BUTTON */ {&MakeButton, &GiveBack<uiButton, GetButtonPool>, false},
    /* CT_NUMBER */ {&MakeNumber, &DeleteNumber, false},
    /* CT_HTMLVIEW */ {&MakeHtmlView, &GiveBack<HtmlView, GetHtmlViewPool>, false},
    /* CT_STYLECTRL */ {&MakeStyleCtrl, &GiveBack<uiStyleCtrl, GetStyleCtrlPool>, false},
    /* CT_TEXTCTRL */ {&MakeTextCtrl, &GiveBack<uiTextCtrl, GetTextCtrlPool>, false},
    /* CT_USERLIST */ {&MakeUserList, &ReleaseAndGiveBack<UserList, GetUserListPool>, false},
    /* CT_EDITCTRL */ {&MakeEditCtrl, &GiveBack<uiEditCtrl, GetEditCtrlPool>, false},
    /* CT_RICHVIEW */ {&MakeRichView, &GiveBack<RichView, GetRichViewPool>, false},
    /* CT_GAMEAREA */ {&MakeGameArea, &DetachGameArea, false},
    /* CT_CFGGUI */
    {&MakePanel<CfgGui, GetCfgGuiPool>, &ReleaseAndGiveBack<CfgGui, GetCfgGuiPool>, true},
    /* CT_CFGFRAMEWORK */ kNothing,
    /* CT_CFGTITLEBAR */
    {&MakeTitleBar, &ReleaseAndGiveBack<CfgTitleBar, GetTitleBarPool>, true},
    /* CT_CFGANI: no record and no children, but searched like the others */
    {&MakeCfgAni, &GiveBack<CfgAni, GetCfgAniPool>, true},
    /* CT_CFGITEMCASE */
    {&MakePanel<CfgItemCase, GetItemCasePool>, &ReleaseAndGiveBack<CfgItemCase, GetItemCasePool>,
     true},
    /* CT_CFGITEMVIEW */
    {&MakePanel<CfgItemView, GetItemViewPool>, &ReleaseAndGiveBack<CfgItemView, GetItemViewPool>,
     true},
    /* CT_CFGCHATPANEL */ kNothing,
};

}  // namespace

// The kind comes from a layout record and may be any number: 0, a negative one or CT_COUNT and
// above all give the empty entry instead of reading outside the table. The reference stays valid
// for the whole run.
const CfgKind& GetCfgKind(int type) {
    return type > 0 && type < CT_COUNT ? kKinds[type] : kKinds[CT_NONE];
}
