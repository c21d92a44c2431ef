// The layout keywords the program looks for, each with the kind of control
// that carries it and the id that the program's own searches pass and its
// synthetic events carry. Searches match kind and keyword (MATCH_TYPE |
// MATCH_KEYWORD), so the id is not compared; events of real clicks carry
// the record's own id.
#pragma once

#include "framework/base/LayoutConfig.h"

struct LayoutKeyword {
    const char* keyword;
    int type;
    int id;
};

// The flags of every keyword search.
constexpr int kKeywordSearch = MATCH_TYPE | MATCH_KEYWORD;

inline constexpr LayoutKeyword KW_TITLE_BAR = {"KW_TITLE_BAR", CT_CFGTITLEBAR, 501};
inline constexpr LayoutKeyword KW_TITLE_BAR_BTN_CLOSE = {"KW_TITLE_BAR_BTN_CLOSE", CT_BUTTON, 502};
inline constexpr LayoutKeyword KW_TITLE_BAR_BTN_RESTORE = {"KW_TITLE_BAR_BTN_RESTORE", CT_BUTTON,
                                                           503};
inline constexpr LayoutKeyword KW_TITLE_BAR_BTN_MAXIMIZE = {"KW_TITLE_BAR_BTN_MAXIMIZE", CT_BUTTON,
                                                            504};
inline constexpr LayoutKeyword KW_TITLE_BAR_BTN_MINIMIZE = {"KW_TITLE_BAR_BTN_MINIMIZE", CT_BUTTON,
                                                            0};
inline constexpr LayoutKeyword KW_USER_LIST = {"KW_USER_LIST", CT_USERLIST, 520};
inline constexpr LayoutKeyword KW_USER_LIST_MATCH = {"KW_USER_LIST_MATCH", CT_USERLIST, 521};
inline constexpr LayoutKeyword KW_SELF_NAME = {"KW_SELF_NAME", CT_TEXTCTRL, 524};
inline constexpr LayoutKeyword KW_SELF_RANK = {"KW_SELF_RANK", CT_NUMBER, 525};
inline constexpr LayoutKeyword KW_TOTAL_NUM = {"KW_TOTAL_NUM", CT_NUMBER, 526};
inline constexpr LayoutKeyword KW_TIME_HOUR = {"KW_TIME_HOUR", CT_TEXTCTRL, 527};
inline constexpr LayoutKeyword KW_TIME_MINUTE = {"KW_TIME_MINUTE", CT_TEXTCTRL, 528};
inline constexpr LayoutKeyword KW_TIME_SECOND = {"KW_TIME_SECOND", CT_TEXTCTRL, 529};
inline constexpr LayoutKeyword KW_ITEM_VIEW = {"KW_ITEM_VIEW", CT_CFGITEMVIEW, 530};
inline constexpr LayoutKeyword KW_ITEM_VIEW_BTN_PREV = {"KW_ITEM_VIEW_BTN_PREV", CT_BUTTON, 531};
inline constexpr LayoutKeyword KW_ITEM_VIEW_BTN_NEXT = {"KW_ITEM_VIEW_BTN_NEXT", CT_BUTTON, 532};
inline constexpr LayoutKeyword KW_ITEM_VIEW_BTN_UPDATE = {"KW_ITEM_VIEW_BTN_UPDATE", CT_BUTTON, 0};
inline constexpr LayoutKeyword KW_ITEM_VIEW_TEXT = {"KW_ITEM_VIEW_TEXT", CT_TEXTCTRL, 534};
inline constexpr LayoutKeyword KW_ITEM_CASE_IMG = {"KW_ITEM_CASE_IMG", CT_GUI, 535};
inline constexpr LayoutKeyword KW_ITEM_CASE_COUNT = {"KW_ITEM_CASE_COUNT", CT_TEXTCTRL, 536};
inline constexpr LayoutKeyword KW_CHAT_PANEL_RICH_VIEW = {"KW_CHAT_PANEL_RICH_VIEW", CT_RICHVIEW,
                                                          541};
inline constexpr LayoutKeyword KW_CHAT_PANEL_EDIT_CTRL = {"KW_CHAT_PANEL_EDIT_CTRL", CT_EDITCTRL,
                                                          542};
inline constexpr LayoutKeyword KW_CHAT_PANEL_BTN_SEND = {"KW_CHAT_PANEL_BTN_SEND", CT_BUTTON, 543};
inline constexpr LayoutKeyword KW_CHAT_PANEL_BTN_EMOTION = {"KW_CHAT_PANEL_BTN_EMOTION", CT_BUTTON,
                                                            0};
inline constexpr LayoutKeyword KW_CHAT_PANEL_TEXT_CHAT_TO = {"KW_CHAT_PANEL_TEXT_CHAT_TO",
                                                             CT_TEXTCTRL, 544};
// The game opens its set-up panel on a click event with this keyword and id 0.
inline constexpr LayoutKeyword KW_TITLE_BAR_BTN_SETUP = {"TitleBarBtnSetup", CT_BUTTON, 0};
