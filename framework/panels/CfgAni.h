// CfgAni: a layout panel that only shows its animation. It is made from the
// record's animation, which becomes its content, and has no record and no
// children of its own.
#pragma once

#include "framework/panels/CfgGui.h"

class CfgAni : public CfgGui {
public:
    static const GuiClassInfo classInfo;

    CfgAni() = default;
    ~CfgAni() override;
    const GuiClassInfo* GetClassInfo() const override;
};
