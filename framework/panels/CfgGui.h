// CfgGui: the panel that turns a layout record into live widgets. It makes
// one child per child record, by kind, taking widgets from the widget pools;
// places them by their records; finds them again by kind and keyword; and
// turns the clicks of its buttons and the Enter key of its edit controls
// into ControlEvents for the main frame's FrameInterface. Every panel that a
// layout script describes derives from it; nested panels are made by their
// parent panel's CreateChildren.
//
// How each kind of child is made and given back is CfgKinds' table; the
// child maps, one per kind and keyed by the record's id, do not own the
// widgets: the tree does. The records belong to the layout list.
#pragma once

#include <cstdint>
#include <map>

#include "engine/gui/GUI.h"
#include "framework/base/LayoutConfig.h"
#include "framework/panels/LayoutKeywords.h"

class CfgGui : public GUI {
public:
    static const GuiClassInfo classInfo;

    CfgGui();
    ~CfgGui() override;
    const GuiClassInfo* GetClassInfo() const override;

    void OnSize(int width, int height) override;
    // Native windows of the web views follow the panel.
    void OnDragged() override;
    void OnShow(int visible) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    // Shows or hides the native windows of the web views and of nested panels.
    virtual void ShowNative(bool visible);
    // Keeps the record (not owned); a null one is refused and the old stays.
    virtual bool SetConfig(ControlConfig* record);
    // Releases the children and makes them again from the record; false
    // without a record or when a child can't be made (those made before
    // stay).
    virtual bool CreateChildren();
    // Gives every child back to its pool (Number widgets are deleted, the
    // game area only detached) and empties the maps.
    virtual void ReleaseChildren();
    virtual void PlaceChildren();
    // Switches to another record: set, release, create, place.
    virtual bool ApplyConfig(ControlConfig* record);

    // Depth first in record order: this panel when its own record matches,
    // else the first match among the children (controls of kinds 1 to 9 of
    // `type` only; nested panels whatever `type` is). Widgets are found
    // through the records they were made from.
    GUI* FindChild(int flags, int type, int id, const char* keyword, const char* caption);
    // The widget of a keyword the program looks for (kind and keyword
    // match), when it is a T: a search of a kind can find a panel whose own
    // record has that kind. FindTitleBar is FindChild<CfgTitleBar>(KW_TITLE_BAR),
    // and so on for the user lists, the item view and the chat's view and edit.
    template <class T>
    T* FindChild(const LayoutKeyword& keyword) {
        return dynamic_cast<T*>(
            FindChild(kKeywordSearch, keyword.type, keyword.id, keyword.keyword, ""));
    }

    ControlConfig* GetConfig() const { return m_pConfig; }
    uint32_t GetPanelFont() const { return m_hFont; }
    // The child made from the record of that kind and id; null when none.
    GUI* GetChild(int type, int id) const;

    // For the makers of the kinds: an attached child is entered in its
    // kind's map (Enter), and takes the record's flags too (Adopt).
    void Enter(GUI* widget, const ControlConfig* record);
    void Adopt(GUI* widget, const ControlConfig* record);

private:
    // Makes, attaches and maps the child of one record; false fails the build.
    bool CreateChild(ControlConfig* record);
    std::map<int, GUI*>* MapOf(int type);

    ControlConfig* m_pConfig = nullptr;
    uint32_t m_hFont = 0;
    // One map per kind that a panel makes, indexed by the kind.
    std::map<int, GUI*> m_mapChildren[CT_COUNT];
};
