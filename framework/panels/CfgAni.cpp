/*
 * Supplies the run-time class record that names CfgGui as CfgAni's base.
 */
#include "framework/panels/CfgAni.h"

const GuiClassInfo CfgAni::classInfo = {"CfgAni", sizeof(CfgAni), &CfgGui::classInfo};

CfgAni::~CfgAni() = default;

const GuiClassInfo* CfgAni::GetClassInfo() const {
    return &classInfo;
}
