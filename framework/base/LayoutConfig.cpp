/*
 * Turns a layout script into a tree of control records, finds records in that tree and places
 * widgets from them. LoadControlConfigs takes the script's name from the INI document given to
 * SetLayoutIni, so that call comes first unless the default name is wanted. Each top-level "GUI"
 * element goes to ParseControlConfig, which fills a record through the two-language attribute
 * readers and calls itself for nested elements. The finished records sit in one list that the
 * lookups share, and a pointer they return lives only until the next load or clear. PlaceControl
 * applies a record to a widget that already has a parent.
 */
#include "framework/base/LayoutConfig.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/ClampInt.h"
#include "engine/core/Environment.h"
#include "engine/core/IniParser.h"
#include "engine/gui/GUI.h"
#include "framework/base/TinyXmlFile.h"

namespace {

// One accepted spelling of an alignment attribute and the LayoutAlign value it stands for; several
// spellings share a value.
struct Word {
    const char* text;
    int value;
};

// The digits equal the LayoutAlign values they map to. "中" and "居中" differ: the first puts the
// control's near edge on the parent's middle, the second centres the control itself.
constexpr Word kHorAlignWords[] = {
    {"LEFT", ALIGN_LEFT},         {"0", ALIGN_LEFT},        {"左", ALIGN_LEFT},
    {"CENTER", ALIGN_CENTER},     {"1", ALIGN_CENTER},      {"中", ALIGN_CENTER},
    {"CENTEREX", ALIGN_CENTEREX}, {"居中", ALIGN_CENTEREX}, {"2", ALIGN_CENTEREX},
    {"RIGHT", ALIGN_RIGHT},       {"3", ALIGN_RIGHT},       {"右", ALIGN_RIGHT},
};

constexpr Word kVerAlignWords[] = {
    {"TOP", ALIGN_TOP},           {"0", ALIGN_TOP},         {"上", ALIGN_TOP},
    {"CENTER", ALIGN_CENTER},     {"1", ALIGN_CENTER},      {"中", ALIGN_CENTER},
    {"CENTEREX", ALIGN_CENTEREX}, {"居中", ALIGN_CENTEREX}, {"2", ALIGN_CENTEREX},
    {"BOTTOM", ALIGN_BOTTOM},     {"3", ALIGN_BOTTOM},      {"下", ALIGN_BOTTOM},
};

// The two names of a control kind. Either one is accepted in either of the two kind attributes,
// because ControlTypeFromName compares with both.
struct KindName {
    const char* english;
    const char* chinese;
};

// Indexed by ControlType; entry 0 has no names.
constexpr KindName kKindNames[CT_COUNT] = {
    {"", ""},
    {"Gui", "GUI控件"},
    {"Button", "按钮控件"},
    {"Number", "数字控件"},
    {"HtmlView", "网页控件"},
    {"StyleCtrl", "背景控件"},
    {"TextCtrl", "文本控件"},
    {"UserList", "用户列表控件"},
    {"EditCtrl", "编辑框控件"},
    {"RichView", "聊天框控件"},
    {"GameArea", "游戏区控件"},
    {"CfgGui", "基础面版控件"},
    {"CfgFramework", "外框架控件"},
    {"CfgTitleBar", "标题栏控件"},
    {"CfgAni", "动画控件"},
    {"CfgItemCase", "道具控件"},
    {"CfgItemView", "道具面版控件"},
    {"CfgChatPanel", "聊天面版控件"},
};

// Owns every top-level record, and through m_lstChildren the whole trees. Clearing the list
// destroys the records behind all pointers the lookups have returned.
std::list<std::unique_ptr<ControlConfig>> g_records;
int g_frameworkGroup = 0;
// Borrowed: this code reads the document but doesn't delete it.
IIniParser* g_layoutIni = nullptr;

// atoi without its overflow: leading blanks, a sign, digits up to the first
// other character, no digits 0; values beyond an int are clamped.
int ParseInt(const char* text) {
    // strtoll stops at the long long limits on overflow, where atoi would be undefined, so the
    // clamp receives a defined value: "99999999999" becomes 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    return ClampToInt(value);
}

// "0x" and hexadecimal digits, or a decimal number. Decimal colours are
// written signed (-1 is opaque white), so both the signed and the unsigned
// 32-bit ranges are accepted; anything wider, or no digits, is no colour.
bool ParseColour(const char* text, uint32_t* out) {
    char* end = nullptr;
    // The conversions set errno on overflow but don't reset it on success, so an ERANGE left by an
    // earlier call would make a good colour fail.
    errno = 0;
    if (text[0] == '0' && text[1] == 'x') {
        const char* digits = text + 2;
        // strtoull itself would skip blanks and take a sign, so "0x-1" would wrap to a huge
        // number. Asking for a digit first rejects that and a bare "0x". The cast matters because
        // GBK bytes can be negative as char, which isxdigit doesn't allow.
        if (!std::isxdigit(static_cast<unsigned char>(*digits))) return false;
        const unsigned long long value = std::strtoull(digits, &end, 16);
        if (errno == ERANGE || value > UINT32_MAX) return false;
        *out = static_cast<uint32_t>(value);
        return true;
    }
    const long long value = std::strtoll(text, &end, 10);
    // The cast below maps both spellings to the same bits: "-1" and "4294967295" each give
    // 0xFFFFFFFF. Characters after the digits are ignored.
    if (end == text || errno == ERANGE || value < INT32_MIN || value > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

// Looks the attribute's text up in a word table. A missing attribute and an unknown word both
// return false with the default stored, so ReadEither goes on to the Chinese attribute in either
// case.
bool ReadWord(const TiXmlElement* element, const char* name, int* out, int defaultValue,
              const Word* words, size_t count) {
    *out = defaultValue;
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return false;
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(text, words[i].text) == 0) {
            *out = words[i].value;
            return true;
        }
    }
    return false;
}

// The English attribute, and the Chinese one only when that reads nothing.
template <class T, class D, class Read>
void ReadEither(const TiXmlElement* element, const char* english, const char* chinese, T* out,
                D defaultValue, Read read) {
    // Each reader stores the default before it reads, so a second failure still leaves the default
    // in *out. What counts as reading nothing is up to the reader: ID="abc" is a value (0) and
    // hides "编号", while a colour that can't be parsed falls through to the Chinese attribute. A
    // null Chinese name means there is no second attribute.
    if (!read(element, english, out, defaultValue) && chinese)
        read(element, chinese, out, defaultValue);
}

void ReadInt(const TiXmlElement* e, const char* en, const char* zh, int* out, int def) {
    ReadEither(e, en, zh, out, def, ReadIntAttr);
}
void ReadString(const TiXmlElement* e, const char* en, const char* zh, std::string* out) {
    ReadEither(e, en, zh, out, "", ReadStringAttr);
}
void ReadBool(const TiXmlElement* e, const char* en, const char* zh, bool* out, bool def) {
    ReadEither(e, en, zh, out, def, ReadBoolAttr);
}
void ReadColour(const TiXmlElement* e, const char* en, const char* zh, uint32_t* out,
                uint32_t def) {
    ReadEither(e, en, zh, out, def, ReadColorAttr);
}
// Returns whether either attribute was present, which ParseControlConfig needs in order to tell a
// fixed size from an end point. Both names are used without a null check, so both must be given.
bool ReadPair(const TiXmlElement* e, const char* en, const char* zh, Point* out) {
    return ReadPairAttr(e, en, out) || ReadPairAttr(e, zh, out);
}
void ReadHorAlign(const TiXmlElement* e, const char* en, const char* zh, int* out, int def) {
    ReadEither(e, en, zh, out, def, ReadHorAlignAttr);
}
void ReadVerAlign(const TiXmlElement* e, const char* en, const char* zh, int* out, int def) {
    ReadEither(e, en, zh, out, def, ReadVerAlignAttr);
}

// Reads only the kind, so that a caller can choose the record class before the element is parsed
// in full.
int ReadKind(const TiXmlElement* element) {
    int type = CT_NONE;
    ReadEither(element, "Type", "类别", &type, CT_NONE, ReadControlTypeAttr);
    return type;
}

// Reads the list's parts from the first child element of each name. A part that is missing keeps
// what Reset stored; a part that is present without some attribute gets the default written here,
// so the two sets of defaults have to agree.
void ReadUserListAttributes(const TiXmlElement* element, UserListConfig* r) {
    const TiXmlElement* header = element->FirstChildElement("Header");
    const TiXmlElement* bar = element->FirstChildElement("ScrollBar");
    const TiXmlElement* item = element->FirstChildElement("Item");
    if (header) {
        ReadString(header, "ResLeft", "左资源", &r->m_strHeadLeft);
        ReadString(header, "ResRight", "右资源", &r->m_strHeadRight);
        ReadString(header, "ResMiddle", "中资源", &r->m_strHeadMiddle);
        ReadColour(header, "TextColor", nullptr, &r->m_crHeadText, 0xFFFFFFFFu);
        ReadColour(header, "BorderColor", nullptr, &r->m_crHeadBorder, 0xFF010101u);
    }
    if (bar) {
        ReadString(bar, "ResHor", "横向资源", &r->m_strBarHor);
        ReadString(bar, "ResVer", "纵向资源", &r->m_strBarVer);
        ReadInt(bar, "DisHor", nullptr, &r->m_nDisHor, 0);
        ReadInt(bar, "DisVer", nullptr, &r->m_nDisVer, 0);
        ReadInt(bar, "StartXHor", nullptr, &r->m_nStartXHor, 0);
        ReadInt(bar, "StartYVer", nullptr, &r->m_nStartYVer, 0);
        ReadBool(bar, "AutoHideHor", nullptr, &r->m_bAutoHideHor, false);
        ReadBool(bar, "AutoHideVer", nullptr, &r->m_bAutoHideVer, false);
    }
    if (item) {
        ReadColour(item, "Color", "颜色", &r->m_crItem, 0xFFFFFFFFu);
        ReadColour(item, "SelectColor", "选中颜色", &r->m_crSelect, 0xFF000000u);
        ReadColour(item, "SelectBkColor", "背景颜色", &r->m_crSelectBk, 0xFFE8BA1Cu);
    }
}

// Kind-specific fields go only into a record of the class that has them, so
// a record of another class (a top-level or hand-made one) keeps its size.
void ReadKindAttributes(const TiXmlElement* element, ControlConfig* record) {
    // Depends on m_nType having been read already. When the record's class doesn't fit its kind,
    // the cast gives null and the attributes are skipped.
    switch (record->m_nType) {
        case CT_HTMLVIEW:
            if (auto* r = dynamic_cast<HtmlViewConfig*>(record))
                ReadString(element, "URL", "链接", &r->m_strURL);
            break;
        case CT_STYLECTRL:
            if (auto* r = dynamic_cast<StyleCtrlConfig*>(record))
                ReadBool(element, "Vertical", "是否纵向", &r->m_bVertical, false);
            break;
        case CT_TEXTCTRL:
            if (auto* r = dynamic_cast<TextCtrlConfig*>(record)) {
                ReadColour(element, "Color", "颜色", &r->m_crColor, 0xFFFFFFFFu);
                ReadString(element, "Text", "文本", &r->m_strText);
            }
            break;
        case CT_USERLIST:
            if (auto* r = dynamic_cast<UserListConfig*>(record)) ReadUserListAttributes(element, r);
            break;
        case CT_EDITCTRL:
            if (auto* r = dynamic_cast<EditCtrlConfig*>(record)) {
                ReadColour(element, "CursorColor", "光标颜色", &r->m_crCursor, 0xFFFFFFFFu);
                ReadColour(element, "ContentColor", "内容颜色", &r->m_crContent, 0xFFFFFFFFu);
                ReadColour(element, "ChatColor", nullptr, &r->m_crChat, 0xFFFFFFFFu);
            }
            break;
        // CT_RICHVIEW also ends here: nested records of that kind are HtmlViewConfig objects, but
        // no URL is read for them.
        default:
            break;
    }
}

// Offset of an aligned point from the parent's near edge; false for an
// alignment outside the accepted ones.
bool AlignedOffset(int align, int parentExtent, int ownExtent, bool allowCentreEx, int* out) {
    // The near and far cases serve both axes, since left and top share 0, and right and bottom
    // share 3. With a parent of 800 and a control of 200 the offsets are 0, 400, 300 (CENTEREX)
    // and 800. *out is untouched when the result is false.
    switch (align) {
        case ALIGN_LEFT:
            *out = 0;
            return true;
        case ALIGN_CENTER:
            *out = parentExtent / 2;
            return true;
        case ALIGN_CENTEREX:
            // An end point can't be centred on the control's own size, because that size is what
            // the end point is there to determine.
            if (!allowCentreEx) return false;
            *out = (parentExtent - ownExtent) / 2;
            return true;
        // The offset is the parent's far edge itself, with the control's size not subtracted. A
        // control 200 wide needs an x of -200 to end flush with that edge.
        case ALIGN_RIGHT:
            *out = parentExtent;
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- records ----

void ControlConfig::Reset() {
    // m_lstChildren is left alone, so parsing into a record that already has children adds the new
    // ones after them.
    m_nType = CT_NONE;
    m_nID = 0;
    m_strKeyword.clear();
    m_strCaption.clear();
    m_bRender = true;
    m_bCapture = true;
    m_bDragDrop = false;
    m_bFilling = false;
    m_nHorAlign = ALIGN_LEFT;
    m_nVerAlign = ALIGN_TOP;
    m_ptOffset = Point{};
    m_bHasEnd = false;
    m_szSize = GuiSize{};
    // Together with a zero end offset these defaults put the end at the parent's far corner, so a
    // control with neither size nor end attributes reaches that far.
    m_nEndHorAlign = ALIGN_RIGHT;
    m_nEndVerAlign = ALIGN_BOTTOM;
    m_ptEndOffset = Point{};
    m_strRes.clear();
}

void StyleCtrlConfig::Reset() {
    // ParseControlConfig calls Reset through a ControlConfig pointer, so each override must run
    // the base version too, or the shared fields would keep their old values.
    ControlConfig::Reset();
    m_bVertical = false;
}

void TextCtrlConfig::Reset() {
    ControlConfig::Reset();
    m_crColor = 0xFFFFFFFFu;
    m_strText.clear();
}

void EditCtrlConfig::Reset() {
    ControlConfig::Reset();
    m_crCursor = m_crContent = m_crChat = 0xFFFFFFFFu;
}

void HtmlViewConfig::Reset() {
    ControlConfig::Reset();
    m_strURL.clear();
}

void UserListConfig::Reset() {
    ControlConfig::Reset();
    m_strHeadLeft.clear();
    m_strHeadMiddle.clear();
    m_strHeadRight.clear();
    // These values stand in three places that must change together: here, in the member
    // initialisers and in ReadUserListAttributes.
    m_crHeadText = 0xFFFFFFFFu;
    m_crHeadBorder = 0xFF010101u;
    m_strBarHor.clear();
    m_strBarVer.clear();
    m_nDisHor = m_nDisVer = m_nStartXHor = m_nStartYVer = 0;
    m_bAutoHideHor = m_bAutoHideVer = false;
    m_crItem = 0xFFFFFFFFu;
    m_crSelect = 0xFF000000u;
    m_crSelectBk = 0xFFE8BA1Cu;
}

std::unique_ptr<ControlConfig> MakeControlConfig(int type) {
    switch (type) {
        // PlainControlConfig adds no fields, but it is a class of its own and so can be told from
        // a bare ControlConfig at run time.
        case CT_BUTTON:
        case CT_NUMBER:
        case CT_CFGFRAMEWORK:
        case CT_CFGTITLEBAR:
        case CT_CFGANI:
        case CT_CFGCHATPANEL:
            return std::make_unique<PlainControlConfig>();
        case CT_HTMLVIEW:
        case CT_RICHVIEW:
            return std::make_unique<HtmlViewConfig>();
        case CT_STYLECTRL:
            return std::make_unique<StyleCtrlConfig>();
        case CT_TEXTCTRL:
            return std::make_unique<TextCtrlConfig>();
        case CT_USERLIST:
            return std::make_unique<UserListConfig>();
        case CT_EDITCTRL:
            return std::make_unique<EditCtrlConfig>();
        // Covers CT_NONE too, so an element with a missing or unknown kind still gets a record and
        // its children are still parsed.
        default:
            return std::make_unique<ControlConfig>();
    }
}

// ---- kind names ----

int ControlTypeFromName(const char* text) {
    if (!text) return CT_NONE;
    // The index is the ControlType value, so a new kind needs its row at the position of its enum
    // value.
    for (int type = 1; type < CT_COUNT; ++type) {
        if (std::strcmp(text, kKindNames[type].english) == 0 ||
            std::strcmp(text, kKindNames[type].chinese) == 0)
            return type;
    }
    return CT_NONE;
}

const char* ControlTypeName(int type) {
    return type > 0 && type < CT_COUNT ? kKindNames[type].english : "";
}

// ---- attribute readers ----

bool ReadIntAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue) {
    *out = defaultValue;
    // Only a missing attribute keeps the default. A present one without digits, even an empty one,
    // stores 0 and counts as read.
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return false;
    *out = ParseInt(text);
    return true;
}

bool ReadPairAttr(const TiXmlElement* element, const char* name, Point* out) {
    *out = Point{};
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return false;
    // The result of parsing isn't looked at: being present is enough for true.
    out->Parse(text);
    return true;
}

bool ReadStringAttr(const TiXmlElement* element, const char* name, std::string* out,
                    const char* defaultValue) {
    out->assign(defaultValue ? defaultValue : "");
    const char* text = element ? element->Attribute(name) : nullptr;
    // A present but empty attribute is a value: it replaces the default with "" and returns true.
    if (!text) return false;
    out->assign(text);
    return true;
}

bool ReadBoolAttr(const TiXmlElement* element, const char* name, bool* out, bool defaultValue) {
    *out = defaultValue;
    // Only the exact texts "FALSE", "0" and "否" mean false; any other present value, an empty one
    // included, means true.
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return false;
    *out = std::strcmp(text, "FALSE") != 0 && std::strcmp(text, "0") != 0 &&
           std::strcmp(text, "否") != 0;
    return true;
}

bool ReadColorAttr(const TiXmlElement* element, const char* name, uint32_t* out,
                   uint32_t defaultValue) {
    *out = defaultValue;
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text || !*text) return false;
    // ParseColour writes only on success, so a bad colour leaves the default stored above.
    return ParseColour(text, out);
}

bool ReadHorAlignAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue) {
    return ReadWord(element, name, out, defaultValue, kHorAlignWords, std::size(kHorAlignWords));
}

bool ReadVerAlignAttr(const TiXmlElement* element, const char* name, int* out, int defaultValue) {
    return ReadWord(element, name, out, defaultValue, kVerAlignWords, std::size(kVerAlignWords));
}

bool ReadControlTypeAttr(const TiXmlElement* element, const char* name, int* out,
                         int defaultValue) {
    *out = defaultValue;
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return false;
    const int type = ControlTypeFromName(text);
    // An unknown name is handled like a missing attribute, which lets ReadKind try "类别" when
    // "Type" holds something unrecognised.
    if (type == CT_NONE) return false;
    *out = type;
    return true;
}

// ---- the global list ----

void SetLayoutIni(IIniParser* document) {
    // Only the pointer is kept, so the document must stay alive for later loads, or be replaced by
    // null before it goes away.
    g_layoutIni = document;
}

IIniParser* GetLayoutIni() {
    return g_layoutIni;
}

const std::list<std::unique_ptr<ControlConfig>>& GetControlConfigs() {
    return g_records;
}

int GetFrameworkGroupId() {
    return g_frameworkGroup;
}

void SetFrameworkGroupId(int group) {
    // Holds only until the next LoadControlConfigs, which overwrites the group id even when it
    // then fails.
    g_frameworkGroup = group;
}

bool LoadControlConfigs(const char* key) {
    IIniParser* ini = g_layoutIni;
    // The group id and the list are replaced before anything can fail, so a failed load never
    // leaves records of the previous script behind.
    g_frameworkGroup = ini ? ClampToInt(ini->GetLongValue("FRAMEWORKCONFIG", "FWGroupID", 0)) : 0;
    g_records.clear();
    if (!key) return false;
    const char* file =
        ini ? ini->GetValue("FRAMEWORKCONFIG", key, "FConfigNormal.xml") : "FConfigNormal.xml";
    const char* path = file ? GetFullPath(file) : nullptr;
    if (!path) return false;
    // The document may end with this function, because the records copy every text into strings of
    // their own.
    TiXmlDocument document;
    if (!LoadTinyXmlFile(path, &document)) return false;
    const TiXmlElement* root = document.RootElement();
    if (!root) return false;
    for (const TiXmlNode* node = root->FirstChild("GUI"); node; node = node->NextSibling("GUI")) {
        const TiXmlElement* element = node->ToElement();
        // TinyXML finds a node by its value, so a comment or text reading just "GUI" is found as
        // well; ToElement returns null for it.
        if (!element) continue;
        // A top-level record of a kind with fields of its own gets its kind's
        // class, as nested ones do; every other one is a plain record.
        const int type = ReadKind(element);
        std::unique_ptr<ControlConfig> record;
        // Relies on the enum order: kinds 4 to 8 are those with fields of their own. CT_RICHVIEW
        // is 9, so at the top level it becomes a plain record, while a nested one gets an
        // HtmlViewConfig.
        if (type >= CT_HTMLVIEW && type <= CT_EDITCTRL)
            record = MakeControlConfig(type);
        else
            record = std::make_unique<PlainControlConfig>();
        if (ParseControlConfig(element, record.get())) g_records.push_back(std::move(record));
    }
    // A root without any "GUI" element is still a success, with an empty list.
    return true;
}

int ClearControlConfigs() {
    g_records.clear();
    return 1;
}

bool ParseControlConfig(const TiXmlElement* element, ControlConfig* record) {
    if (!element || !record) return false;
    const TiXmlElement* e = element;
    ControlConfig* r = record;
    // Comes first because the readers below don't touch every field: the end fields are skipped
    // when there is a size, and the kind's own fields when the kind doesn't match.
    r->Reset();
    r->m_nType = ReadKind(e);
    ReadInt(e, "ID", "编号", &r->m_nID, 0);
    ReadString(e, "Keyword", "关键字", &r->m_strKeyword);
    ReadString(e, "Caption", "标题", &r->m_strCaption);
    ReadBool(e, "Render", "是否显示", &r->m_bRender, true);
    ReadBool(e, "Capture", "是否响应鼠标", &r->m_bCapture, true);
    ReadBool(e, "DragDrop", "是否可拖动", &r->m_bDragDrop, false);
    ReadBool(e, "Filling", "是否填充", &r->m_bFilling, false);
    ReadHorAlign(e, "HorAlign", "横向对齐", &r->m_nHorAlign, ALIGN_LEFT);
    ReadVerAlign(e, "VerAlign", "纵向对齐", &r->m_nVerAlign, ALIGN_TOP);
    ReadPair(e, "Offset", "偏移量", &r->m_ptOffset);

    r->m_bHasEnd = false;
    Point size;
    // Size decides between two layouts. If it is present, the control has that fixed size and the
    // end attributes are ignored; if not, the size follows from an end point in the parent when
    // the control is placed.
    if (ReadPair(e, "Size", "尺寸", &size)) {
        r->m_szSize = GuiSize{size.x, size.y};
    } else {
        r->m_bHasEnd = true;
        ReadHorAlign(e, "EndHorAlign", "结束点的横向对齐", &r->m_nEndHorAlign, ALIGN_RIGHT);
        ReadVerAlign(e, "EndVerAlign", "结束点的纵向对齐", &r->m_nEndVerAlign, ALIGN_BOTTOM);
        ReadPair(e, "EndOffset", "结束点的偏移量", &r->m_ptEndOffset);
    }
    ReadString(e, "Res", "资源", &r->m_strRes);
    // Must follow the reading of m_nType, which selects the fields to read.
    ReadKindAttributes(e, r);

    for (const TiXmlNode* node = e->FirstChild("GUI"); node; node = node->NextSibling("GUI")) {
        const TiXmlElement* child = node->ToElement();
        if (!child) continue;
        // The kind is read once here to choose the class and again inside the recursive call,
        // whose Reset clears the type.
        std::unique_ptr<ControlConfig> childRecord = MakeControlConfig(ReadKind(child));
        if (ParseControlConfig(child, childRecord.get()))
            r->m_lstChildren.push_back(std::move(childRecord));
    }
    return true;
}

// ---- lookups ----

ControlConfig* FindControlConfig(int id) {
    // Compares top-level records only and returns the first in document order. A record without an
    // ID has 0, so searching for 0 finds the first such record.
    for (const auto& record : g_records) {
        if (record->m_nID == id) return record.get();
    }
    return nullptr;
}

bool MatchControlConfig(const ControlConfig* record, int flags, int type, int id,
                        const char* keyword, const char* caption) {
    // All requested tests must pass: flags 5 asks for both type and keyword. Without a known flag
    // nothing matches; otherwise such a call would match every record.
    if (!record || !(flags & (MATCH_TYPE | MATCH_ID | MATCH_KEYWORD | MATCH_CAPTION))) return false;
    if ((flags & MATCH_TYPE) && record->m_nType != type) return false;
    if ((flags & MATCH_ID) && record->m_nID != id) return false;
    // A null keyword counts as "", so it matches records that have no keyword.
    if ((flags & MATCH_KEYWORD) && record->m_strKeyword != (keyword ? keyword : "")) return false;
    if ((flags & MATCH_CAPTION) && record->m_strCaption != (caption ? caption : "")) return false;
    return true;
}

ControlConfig* FindControlConfigInTree(ControlConfig* record, int flags, int type, int id,
                                       const char* keyword, const char* caption) {
    if (!record) return nullptr;
    if (MatchControlConfig(record, flags, type, id, keyword, caption)) return record;
    // Each child's whole subtree is searched before the next child, so a deep match under the
    // first child wins over the second child itself.
    for (const auto& child : record->m_lstChildren) {
        if (ControlConfig* found =
                FindControlConfigInTree(child.get(), flags, type, id, keyword, caption))
            return found;
    }
    return nullptr;
}

ControlConfig* FindControlConfigByKeyword(int flags, int type, int id, const char* keyword,
                                          const char* caption) {
    // Without a record for the group, the inner lookup gives null and the tree search returns null
    // for it.
    return FindControlConfigInTree(FindControlConfig(g_frameworkGroup), flags, type, id, keyword,
                                   caption);
}

// ---- placement ----

bool AlignInParent(GUI* widget, int horAlign, int verAlign, int x, int y) {
    GUI* parent = widget ? widget->GetParent() : nullptr;
    if (!parent) return false;
    int h = 0;
    int v = 0;
    // Both axes are worked out before the widget is touched, so a bad alignment on one leaves the
    // position as it was. ALIGN_CENTEREX uses the size the widget has at the time of the call.
    if (!AlignedOffset(horAlign, parent->GetWidth(), widget->GetWidth(), true, &h) ||
        !AlignedOffset(verAlign, parent->GetHeight(), widget->GetHeight(), true, &v))
        return false;
    // Added as long long because a script can hold offsets near the int limits, where an int sum
    // would overflow.
    widget->SetPos(ClampToInt(static_cast<long long>(x) + h),
                   ClampToInt(static_cast<long long>(y) + v));
    return true;
}

bool AlignEndInParent(GUI* widget, int endHorAlign, int endVerAlign, int x, int y) {
    GUI* parent = widget ? widget->GetParent() : nullptr;
    if (!parent) return false;
    int h = 0;
    int v = 0;
    // The own extent is passed as 0 since only ALIGN_CENTEREX uses it, and that is refused here.
    if (!AlignedOffset(endHorAlign, parent->GetWidth(), 0, false, &h) ||
        !AlignedOffset(endVerAlign, parent->GetHeight(), 0, false, &v))
        return false;
    // The size is the end point minus the widget's current position, so the position must be set
    // first. With a parent 800 wide, ALIGN_RIGHT, an x of -10 and the widget at 20, the width is
    // 800 - 10 - 20 = 770.
    widget->SetSize(ClampToInt(static_cast<long long>(x) + h - widget->GetX()),
                    ClampToInt(static_cast<long long>(y) + v - widget->GetY()));
    return true;
}

bool PlaceControl(GUI* widget, const ControlConfig* record) {
    if (!widget || !widget->GetParent() || !record) return false;
    // Has to precede the end alignment, which subtracts the position set here. The result is
    // ignored: an unaccepted alignment leaves the widget where it is and the size step still runs.
    AlignInParent(widget, record->m_nHorAlign, record->m_nVerAlign, record->m_ptOffset.x,
                  record->m_ptOffset.y);
    if (record->m_bHasEnd)
        AlignEndInParent(widget, record->m_nEndHorAlign, record->m_nEndVerAlign,
                         record->m_ptEndOffset.x, record->m_ptEndOffset.y);
    else
        widget->SetSize(record->m_szSize.cx, record->m_szSize.cy);
    return true;
}
