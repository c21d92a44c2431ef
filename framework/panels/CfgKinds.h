// The kinds of child a layout panel makes: for each kind of the layout's
// kind list (ControlType) how a child of that kind is made and attached,
// how it is given back, and whether it is a panel of its own that searches
// go into. CfgKinds.cpp is the one place that knows every widget class a
// layout can hold, so CfgGui knows none of its own subclasses.
#pragma once

class CfgGui;
class GUI;
struct ControlConfig;

struct CfgKind {
    // Makes the child of `record`, attaches it and enters it in the panel's
    // map (CfgGui::Adopt); false fails the panel's build. Null: the kind
    // makes nothing.
    bool (*create)(CfgGui& panel, ControlConfig* record);
    // Gives a child back: to its pool, deleted, or only detached.
    void (*release)(CfgGui& panel, GUI* child);
    bool nested;
};

// The entry of `type`; the empty one for kinds that make nothing and for
// kinds outside the list.
const CfgKind& GetCfgKind(int type);
