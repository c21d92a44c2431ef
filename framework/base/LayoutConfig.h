// Layout scripts: the records of the controls a script describes, the one
// global list of top-level records, the lookups over it and the placement of
// a widget in its parent from its record.
//
// A script is any XML document whose root holds elements named exactly "GUI";
// a "GUI" inside a "GUI" is a child control. Every attribute has an English
// and a Chinese name; the English one is read first. All text is GBK and
// compared byte for byte, case included.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/gui/GuiTypes.h"

class GUI;
class IIniParser;
class TiXmlElement;

// Control kinds; 0 is a missing or unrecognised kind.
enum ControlType : int {
    CT_NONE = 0,
    CT_GUI = 1,
    CT_BUTTON = 2,
    CT_NUMBER = 3,
    CT_HTMLVIEW = 4,
    CT_STYLECTRL = 5,
    CT_TEXTCTRL = 6,
    CT_USERLIST = 7,
    CT_EDITCTRL = 8,
    CT_RICHVIEW = 9,
    CT_GAMEAREA = 10,
    CT_CFGGUI = 11,
    CT_CFGFRAMEWORK = 12,
    CT_CFGTITLEBAR = 13,
    CT_CFGANI = 14,
    CT_CFGITEMCASE = 15,
    CT_CFGITEMVIEW = 16,
    CT_CFGCHATPANEL = 17,
    CT_COUNT = 18,
};

// One value per axis.
enum LayoutAlign : int {
    ALIGN_LEFT = 0,  // the parent's near edge
    ALIGN_TOP = 0,
    ALIGN_CENTER = 1,    // the parent's middle
    ALIGN_CENTEREX = 2,  // centred on the control's own size
    ALIGN_RIGHT = 3,     // the parent's far edge
    ALIGN_BOTTOM = 3,
};

// Tests of MatchControlConfig.
enum : int {
    MATCH_TYPE = 1,
    MATCH_ID = 2,
    MATCH_KEYWORD = 4,
    MATCH_CAPTION = 8,
};

class ControlConfig {
public:
    ControlConfig() = default;
    ControlConfig(const ControlConfig&) = delete;
    ControlConfig& operator=(const ControlConfig&) = delete;
    virtual ~ControlConfig() = default;
    // Every field back to its default; the children stay.
    virtual void Reset();

    int m_nType = CT_NONE;
    int m_nID = 0;
    std::string m_strKeyword;
    std::string m_strCaption;
    bool m_bRender = true;
    bool m_bCapture = true;
    bool m_bDragDrop = false;
    bool m_bFilling = false;
    int m_nHorAlign = ALIGN_LEFT;
    int m_nVerAlign = ALIGN_TOP;
    Point m_ptOffset;
    bool m_bHasEnd = false;
    GuiSize m_szSize;
    int m_nEndHorAlign = ALIGN_RIGHT;
    int m_nEndVerAlign = ALIGN_BOTTOM;
    Point m_ptEndOffset;
    std::string m_strRes;
    // Owned, in document order.
    std::list<std::unique_ptr<ControlConfig>> m_lstChildren;
};

class PlainControlConfig : public ControlConfig {};

class StyleCtrlConfig : public ControlConfig {
public:
    void Reset() override;
    bool m_bVertical = false;
};

class TextCtrlConfig : public ControlConfig {
public:
    void Reset() override;
    uint32_t m_crColor = 0xFFFFFFFFu;
    std::string m_strText;
};

class EditCtrlConfig : public ControlConfig {
public:
    void Reset() override;
    uint32_t m_crCursor = 0xFFFFFFFFu;
    uint32_t m_crContent = 0xFFFFFFFFu;
    uint32_t m_crChat = 0xFFFFFFFFu;  // the chat lines the user sends
};

class HtmlViewConfig : public ControlConfig {
public:
    void Reset() override;
    std::string m_strURL;
};

class UserListConfig : public ControlConfig {
public:
    void Reset() override;
    std::string m_strHeadLeft;
    std::string m_strHeadMiddle;
    std::string m_strHeadRight;
    uint32_t m_crHeadText = 0xFFFFFFFFu;
    uint32_t m_crHeadBorder = 0xFF010101u;
    std::string m_strBarHor;
    std::string m_strBarVer;
    int m_nDisHor = 0;     // height taken from the list besides the horizontal bar
    int m_nDisVer = 0;     // width taken from the list besides the vertical bar
    int m_nStartXHor = 0;  // x at which the horizontal bar starts
    int m_nStartYVer = 0;  // y at which the vertical bar starts
    bool m_bAutoHideHor = false;
    bool m_bAutoHideVer = false;
    uint32_t m_crItem = 0xFFFFFFFFu;
    uint32_t m_crSelect = 0xFF000000u;
    uint32_t m_crSelectBk = 0xFFE8BA1Cu;
};

// The record class of a kind, with its defaults; a ControlConfig for kind 0
// and every kind without fields of its own.
std::unique_ptr<ControlConfig> MakeControlConfig(int type);

// ---- kind names ----

// The kind whose English or Chinese name is exactly `text`; CT_NONE when none.
int ControlTypeFromName(const char* text);
// The English name of kinds 1 to 17, else "".
const char* ControlTypeName(int type);

// ---- attribute readers: each stores the default, then reads; true when a value was read ----

bool ReadIntAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue);
bool ReadPairAttr(const TiXmlElement* element, const char* name, Point* out);
bool ReadStringAttr(const TiXmlElement* element, const char* name, std::string* out,
                    const char* defaultValue);
bool ReadBoolAttr(const TiXmlElement* element, const char* name, bool* out, bool defaultValue);
// True only for a present, non-empty value that is a 32-bit colour.
bool ReadColorAttr(const TiXmlElement* element, const char* name, uint32_t* out,
                   uint32_t defaultValue);
bool ReadHorAlignAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue);
bool ReadVerAlignAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue);
bool ReadControlTypeAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue);

// ---- the global list ----

// The layout INI document the runner opened; LoadControlConfigs reads its
// "FRAMEWORKCONFIG" section. Null reads every key as its default.
void SetLayoutIni(IIniParser* document);
IIniParser* GetLayoutIni();

// Reads the group id and the script that "FRAMEWORKCONFIG" names under `key`
// (default "FConfigNormal.xml") into a new list. False, with the list empty,
// when the script can't be read or parsed or has no root element.
bool LoadControlConfigs(const char* key);
// Deletes every record; 1.
int ClearControlConfigs();
// Fills one record and its children from one "GUI" element; false only for
// a null element or record.
bool ParseControlConfig(const TiXmlElement* element, ControlConfig* record);

const std::list<std::unique_ptr<ControlConfig>>& GetControlConfigs();
// The framework group id read from "FWGroupID" (0 without it).
int GetFrameworkGroupId();
void SetFrameworkGroupId(int group);

// ---- lookups ----

ControlConfig* FindControlConfig(int id);
bool MatchControlConfig(const ControlConfig* record, int flags, int type, int id,
                        const char* keyword, const char* caption);
// The record itself when it matches, else the first match depth first.
ControlConfig* FindControlConfigInTree(ControlConfig* record, int flags, int type, int id,
                                       const char* keyword, const char* caption);
// Searches only the tree of the first top-level record of the framework group.
ControlConfig* FindControlConfigByKeyword(int flags, int type, int id, const char* keyword,
                                          const char* caption);

// ---- placement, relative to the widget's parent ----

bool AlignInParent(GUI* widget, int horAlign, int verAlign, int x, int y);
bool AlignEndInParent(GUI* widget, int endHorAlign, int endVerAlign, int x, int y);
// Position first, then size; true whatever the two steps gave.
bool PlaceControl(GUI* widget, const ControlConfig* record);
