/*
 * Shows user or match player records as rows of a list control, with one cell per configured
 * column. SetConfig must come before Create, which makes the bars and the list; SetColumns may
 * come before or after, since the column set is stored and BuildColumns runs from both. Each fill
 * finds or adds the key's row and writes its cells through a kind-to-text function, so the fill
 * method has to suit the mode the columns were built in. m_rowsByKey holds plain pointers to rows
 * of the list, and the two are emptied together. Scrolling runs both ways: the list's changes set
 * the bars' ranges, and the bars' positions move the list.
 */
#include "framework/panels/UserList.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/gui/uiScrollBar.h"
#include "framework/base/FrameAccess.h"
#include "framework/base/GameInterface.h"
#include "framework/base/LayoutConfig.h"
#include "framework/base/UserTitles.h"
#include "framework/net/PlayerRecord.h"
#include "framework/panels/uiListCtrl.h"

namespace {

// The index is the column kind and must agree with the cases of UserCellText. The array size is
// fixed, so a title left out would leave a null pointer at the end, which BuildColumns would read
// through.
constexpr const char* kNormalTitles[UserList::kNormalKinds] = {
    "区域",     "数字帐号", "昵称",     "性别", "会员",       "银行",     "权利",     "魅力",
    "贡献",     "元宝",     "家族",     "职务", "头像",       "类型积分", "财富",     "积分",
    "游戏豆",   "经验",     "胜",       "负",   "和",         "逃跑",     "玩家状态", "座位",
    "客户端",   "IP",       "IP地址",   "网速", "客户端类型", "硬件标志", "机器人",   "匿名",
    "财富等级", "积分等级", "经验等级", "盘数", "游戏状态",
};

// Indexed by the kinds of PlayerCellText, which are numbered apart from the normal ones: kind 2 is
// the score here but the nickname in the other table.
constexpr const char* kMatchTitles[UserList::kMatchKinds] = {
    "昵称", "名次", "积分", "状态", "胜", "负", "和",
};

// Widths come from the server; a bound keeps the sum of the columns (and so
// every x computed from it) inside an int.
constexpr int32_t kMaxColumnWidth = 0x7FFF;

// A text field of a wire record need not be terminated inside its bytes.
int FieldLength(const char* field, size_t size) {
    // strnlen stops at the field's size, so a name that fills all its bytes is not read beyond
    // them.
    return static_cast<int>(strnlen(field, size));
}

// The attribute makes the compiler check the arguments against the format string.
void Format(char (&out)[kListCellTextSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void Format(char (&out)[kListCellTextSize], const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The parameter is a reference to an array, so sizeof is the whole buffer and not a pointer's
    // size; longer output is cut and still terminated.
    std::vsnprintf(out, sizeof out, format, args);
    va_end(args);
}

void Put(char (&out)[kListCellTextSize], const char* text) {
    CopyGbkText(out, sizeof out, text);
}

void UserCellText(int kind, const UserInfo& u, char (&out)[kListCellTextSize]) {
    // Kinds without a value, and flags that are off, leave the cell empty because the buffer is
    // cleared first. Without this the caller's shared buffer would show the previous column's
    // text.
    out[0] = '\0';
    switch (kind) {
        case 0:
            Format(out, "%d", static_cast<int>(u.GetAreaId()));
            break;
        case 1:
            Format(out, "%d", static_cast<int>(u.GetNumId()));
            break;
        case 2:
            // The precision carries the length, so the format reads no further than the field even
            // without a terminator.
            Format(out, "%.*s", FieldLength(u.GetName(), 64), u.GetName());
            break;
        // The game decides what the gender byte means ('0' female by default).
        case 3: {
            GameInterface* game = GetGameAreaInterface();
            // Without a game interface the byte itself decides, and whatever is not '0' counts as
            // male.
            const bool female = game ? game->IsFemale(u.GetGender()) : u.GetGender() == '0';
            Put(out, female ? "女" : "男");
            break;
        }
        case 4:
            Put(out, u.GetMember() ? "会员" : "");
            break;
        case 5:
            // The cast and PRId64 go together: both make the argument 64 bits wide on every
            // platform.
            Format(out, "%" PRId64, static_cast<int64_t>(u.GetBank()));
            break;
        case 6:
            Format(out, "%d", static_cast<int>(u.GetRights()));
            break;
        case 7:
            Format(out, "%d", static_cast<int>(u.GetCharm()));
            break;
        case 10:
            Format(out, "%d", u.GetFamily());
            break;
        case 11:
            Format(out, "%d", u.GetPost());
            break;
        case 12:
            Format(out, "%d", u.GetFace());
            break;
        case 14:
            Format(out, "%" PRId64, static_cast<int64_t>(u.GetWealth()));
            break;
        case 15:
            Format(out, "%" PRId64, static_cast<int64_t>(u.GetScore()));
            break;
        case 17:
            Format(out, "%d", u.GetExperience());
            break;
        case 18:
            Format(out, "%d", u.GetWins());
            break;
        case 19:
            Format(out, "%d", u.GetLosses());
            break;
        case 20:
            Format(out, "%d", u.GetDraws());
            break;
        case 21:
            Format(out, "%d", u.GetEscapes());
            break;
        case 22:
            Format(out, "%d", u.GetStatus());
            break;
        case 23:
            Format(out, "%d", u.GetSeat());
            break;
        case 24:
            Format(out, "%d", u.GetClient());
            break;
        case 25:
            // Upper-case hex without padding: 255 is shown as FF.
            Format(out, "%X", static_cast<unsigned>(u.GetIp()));
            break;
        case 26:
            Format(out, "%.*s", FieldLength(u.GetIpText(), 64), u.GetIpText());
            break;
        case 27:
            Format(out, "%d", u.GetNetSpeed());
            break;
        case 30:
            Put(out, u.IsRobot() ? "机器人" : "");
            break;
        case 31:
            Put(out, u.IsAnonymous() ? "匿名" : "认证");
            break;
        case 32:
            Put(out, GetRichTitleFor(u.GetWealth()));
            break;
        case 33:
            Put(out, GetScoreTitleFor(u.GetScore()));
            break;
        case 34:
            Put(out, GetExpTitleFor(u.GetExperience()));
            break;
        case 35:
            Format(out, "%d", u.GetGamesPlayed());
            break;
        case 36:
            // States 1 to 4 have their own words. In any other state only a looker-on gets a text,
            // taken from the status and not the state, and everyone else gets an empty cell.
            switch (u.GetState()) {
                case 1:
                    Put(out, "等待");
                    break;
                case 2:
                    Put(out, "准备");
                    break;
                case 3:
                    Put(out, "游戏");
                    break;
                case 4:
                    Put(out, "逃跑");
                    break;
                default:
                    if (u.GetStatus() == UserInfo::kStatusLookerOn) Put(out, "旁观");
                    break;
            }
            break;
        // 8, 9, 13, 16, 28 and 29 have no value.
        default:
            break;
    }
}

// The match counterpart of UserCellText, with the same rule that the buffer is cleared first and
// unknown kinds stay empty.
void PlayerCellText(int kind, const PlayerRecord& p, char (&out)[kListCellTextSize]) {
    out[0] = '\0';
    switch (kind) {
        case 0:
            Format(out, "%.*s", FieldLength(p.name, sizeof p.name), p.name);
            break;
        case 1:
            Format(out, "%d", static_cast<int>(p.rank));
            break;
        case 2:
            // The score gives way to a word once the player is eliminated or finished; in other
            // states the number is shown.
            if (p.state == PlayerRecord::kEliminated)
                Put(out, "淘汰");
            else if (p.state == PlayerRecord::kFinished)
                Put(out, "结束");
            else
                Format(out, "%d", static_cast<int>(p.score));
            break;
        case 3:
            // A state other than these three leaves the cell empty.
            if (p.state == PlayerRecord::kEliminated)
                Put(out, "淘汰");
            else if (p.state == PlayerRecord::kPlaying)
                Put(out, "比赛中");
            else if (p.state == PlayerRecord::kFinished)
                Put(out, "结束");
            break;
        case 4:
            Format(out, "%d", static_cast<int>(p.wins));
            break;
        case 5:
            Format(out, "%d", static_cast<int>(p.losses));
            break;
        case 6:
            Format(out, "%d", static_cast<int>(p.draws));
            break;
        default:
            break;
    }
}

}  // namespace

UserList::UserList() = default;

UserList::~UserList() {
    // Runs before the base class is destroyed. After ReleaseChildren the pointers are null, and
    // this then only empties the map.
    ClearRows();
}

const char* UserList::ColumnTitle(bool match, int kind) {
    // Kinds are bytes from the server, so up to 255 can arrive; the range check comes before the
    // table is read. Kind 7 has a title in normal mode but gives "" in match mode.
    if (match) return kind >= 0 && kind < kMatchKinds ? kMatchTitles[kind] : "";
    return kind >= 0 && kind < kNormalKinds ? kNormalTitles[kind] : "";
}

int UserList::SetConfig(UserListConfig* config) {
    // A null leaves the earlier configuration in use. The pointer is kept as it is, so the record
    // must outlive its use here.
    if (!config) return 0;
    m_pConfig = config;
    return 1;
}

int UserList::Create() {
    if (!m_pConfig) return 0;
    // Makes a repeated Create start from nothing instead of adding a second set of children.
    ReleaseChildren();
    auto bar = [&](const char* name, int vertical, const std::string& animation) -> uiScrollBar* {
        const uiScrollBarParams params{vertical, animation.c_str()};
        auto made = std::unique_ptr<uiScrollBar>(new (std::nothrow) uiScrollBar);
        // The unique_ptr deletes the bar if any of these steps fails; only a bar that has become a
        // child is released from it.
        if (!made || !made->Create(name, &params, 100, nullptr) || !AppendChild(made.get(), 0, 0))
            return nullptr;
        return made.release();
    };
    // A failure here or below leaves the children already made in place, and the next Create
    // removes them.
    if (!(m_pHScroll = bar("横向滚动", 0, m_pConfig->m_strBarHor))) return 0;
    if (!(m_pVScroll = bar("纵向滚动", 1, m_pConfig->m_strBarVer))) return 0;
    auto list = std::unique_ptr<uiListCtrl>(new (std::nothrow) uiListCtrl);
    if (!list || !list->Create("uiListCtrl", 256, 256, nullptr, 0) ||
        !AppendChild(list.get(), 0, 0))
        return 0;
    m_pList = list.release();
    m_pList->SetStretch(1);
    m_pList->SetTextOffset(8, 4);
    m_pList->SetSelectionColour(m_pConfig->m_crSelectBk);
    m_pList->SetSelectedTextColour(m_pConfig->m_crSelect);
    // The result is kept until the end so that the children are laid out even when a column could
    // not be made.
    const int built = BuildColumns();
    OnSize(GetWidth(), GetHeight());
    return built;
}

int UserList::SetColumns(const uint8_t* kinds, const int32_t* widths, int count) {
    // A negative count is refused too; after this the count is at least 1.
    if (count <= 0 || !kinds || !widths) return 0;
    // The count comes from the server as a byte: more than the 64 entries
    // that follow it would read past them.
    count = std::min(count, kMaxColumns);
    std::memcpy(m_columnKinds, kinds, static_cast<size_t>(count));
    // A negative width becomes 0 and 40000 becomes 32767; 64 columns at the limit add up to
    // 2097088, well inside an int.
    for (int i = 0; i < count; ++i) m_columnWidths[i] = std::clamp(widths[i], 0, kMaxColumnWidth);
    m_columnCount = static_cast<uint8_t>(count);
    // The result is not used: before Create there is no list, and the stored set waits for Create
    // to build it.
    BuildColumns();
    return 1;
}

int UserList::BuildColumns() {
    if (!m_pList) return 0;
    // The cells belong to the old columns, so every rebuild drops the rows and they have to be
    // filled again.
    ClearRows();
    m_pList->RemoveColumns(-1);
    m_columnPositions.clear();
    const int count = m_columnCount;
    for (int i = 0; i < count; ++i) {
        const char* title = ColumnTitle(m_matchMode, m_columnKinds[i]);
        // A kind outside the table is skipped. In normal mode, kinds 2, 200 and 7 make two list
        // columns whose stored positions are 0 and 2.
        if (!*title) continue;
        // The head art goes by position in the set. The first test wins, so a single column gets
        // the left head.
        const std::string& resource = i == 0             ? m_pConfig->m_strHeadLeft
                                      : (i == count - 1) ? m_pConfig->m_strHeadRight
                                                         : m_pConfig->m_strHeadMiddle;
        auto item = std::unique_ptr<ListHeadItem>(new (std::nothrow) ListHeadItem);
        if (!item || !item->FromAnimation(title, resource.c_str(), 0, 0, nullptr, 0)) return 0;
        ListColumn entry;
        entry.item = item.get();
        // The list gets a plain pointer, and the unique_ptr keeps ownership until the add has
        // succeeded, so a refused item is deleted here.
        const int index = m_pList->AddColumn(&entry);
        if (index < 0) return 0;
        ListHeadItem* added = item.release();
        // Added only after the list took the column, so the vector has one entry per list column
        // in the same order, which FillCells relies on.
        m_columnPositions.push_back(i);
        m_pList->SetColumnWidth(index, m_columnWidths[i]);
        added->SetTitleColours(m_pConfig->m_crHeadText, m_pConfig->m_crHeadBorder);
    }
    return 1;
}

// Looks up, adds or removes the key's row. A null return with result 1 means a row was removed; a
// null with result 0 means nothing could be done; a row always comes with result 1.
ListRow* UserList::RowForFill(UserKey key, bool remove, int* result) {
    *result = 0;
    if (!m_pConfig || !m_pList) return nullptr;
    auto it = m_rowsByKey.find(key);
    if (remove) {
        if (it == m_rowsByKey.end()) return nullptr;
        // The row is copied out first because erasing ends the iterator's life, and the map entry
        // goes before the row so that it never points at a removed one.
        ListRow* row = it->second;
        m_rowsByKey.erase(it);
        m_pList->RemoveRow(row);
        *result = 1;
        return nullptr;
    }
    ListRow* row = nullptr;
    if (it != m_rowsByKey.end()) {
        row = it->second;
    } else {
        row = m_pList->AddRow("", 1);
        if (!row) return nullptr;
        // Stored only after the null check, so the map holds no null rows.
        m_rowsByKey[key] = row;
    }
    // Nothing is written through a pointer the list does not know as one of its rows; the result
    // is then 0.
    if (!m_pList->HasRow(row)) return nullptr;
    *result = 1;
    return row;
}

// Shared body of both fills. A null record asks for removal.
template <class Record, class CellText>
int UserList::FillCells(UserKey key, const Record* record, CellText cellText) {
    int result = 0;
    ListRow* row = RowForFill(key, record == nullptr, &result);
    // A null record always ends here, so the loop below can dereference it.
    if (!row) return result;
    char text[kListCellTextSize];
    for (size_t column = 0; column < m_columnPositions.size(); ++column) {
        // Goes from list column to position to kind: with kinds 2, 200 and 7, list column 1 has
        // position 2 and so shows kind 7.
        cellText(m_columnKinds[m_columnPositions[column]], *record, text);
        m_pList->SetCellColour(row, static_cast<int>(column), m_pConfig->m_crItem);
        m_pList->SetCellText(row, static_cast<int>(column), text);
    }
    return 1;
}

int UserList::FillRow(UserKey key, const UserInfo* user) {
    return FillCells(key, user, UserCellText);
}

int UserList::FillMatchRow(UserKey key, const PlayerRecord* player) {
    return FillCells(key, player, PlayerCellText);
}

UserKey UserList::GetRowKey(const ListRow* row) const {
    // The map is ordered by key, so finding a row means walking it. The pointer is only compared
    // and never read, and a null matches no entry.
    for (const auto& [key, value] : m_rowsByKey) {
        if (value == row) return key;
    }
    return UserKey{};
}

void UserList::ClearRows() {
    // The pointers are dropped before the list removes the rows they name. Each child is checked
    // because this also runs before Create and after ReleaseChildren.
    m_rowsByKey.clear();
    if (m_pList) {
        m_pList->RemoveAllRows();
        m_pList->SetScrollPos(0, 0);
    }
    if (m_pHScroll) m_pHScroll->SetPos(0);
    if (m_pVScroll) m_pVScroll->SetPos(0);
}

void UserList::ReleaseChildren() {
    // The rows go while the list is still there to give them back to.
    ClearRows();
    // The members are nulled before the first child is removed, so a call into this class during
    // the removal finds no children to work on.
    GUI* children[] = {m_pHScroll, m_pVScroll, m_pList};
    m_pHScroll = m_pVScroll = nullptr;
    m_pList = nullptr;
    for (GUI* child : children) {
        if (child) RemoveChild(child, 1);
    }
    m_columnPositions.clear();
}

void UserList::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    if (!m_pConfig) return;
    // A missing bar still counts as one pixel, so the list's size can be worked out without it.
    const int vw = m_pVScroll ? m_pVScroll->GetWidth() : 1;
    const int hh = m_pHScroll ? m_pHScroll->GetHeight() : 1;
    if (m_pHScroll) {
        // The qualified call is the window position; the bar's own SetPos, used elsewhere here, is
        // the scroll position.
        m_pHScroll->GUI::SetPos(m_pConfig->m_nStartXHor, height - hh);
        // The 0 keeps the bar's own thickness. At width 300, with a start of 0 and a vertical bar
        // 16 wide, the length is 284, which leaves the corner free.
        m_pHScroll->SetSize(width - m_pConfig->m_nStartXHor - vw, 0);
    }
    if (m_pVScroll) {
        m_pVScroll->GUI::SetPos(width - vw, m_pConfig->m_nStartYVer);
        m_pVScroll->SetSize(0, height - m_pConfig->m_nStartYVer - hh);
    }
    if (m_pList) {
        m_pList->GUI::SetPos(0, 0);
        m_pList->SetSize(width - m_pConfig->m_nDisVer - vw, height - m_pConfig->m_nDisHor - hh);
    }
}

void UserList::FollowBars() {
    if (!m_pList) return;
    // The signs are opposite: a bar at 40 puts the list's content at -40.
    m_pList->SetScrollPos(m_pHScroll ? -m_pHScroll->GetPos() : 0,
                          m_pVScroll ? -m_pVScroll->GetPos() : 0);
}

void UserList::OnMouseWheel(int, int, int up) {
    if (!m_pVScroll) return;
    // An up turn lowers the position by 10, from 30 to 20, which moves the content down.
    m_pVScroll->SetPos(m_pVScroll->GetPos() + (up ? -10 : 10));
    FollowBars();
}

int UserList::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // Also covers notifications that arrive while Create is still making the bars.
    if (!m_pList) return 0;
    // UIN_LIST carries several events told apart by wParam; this one brings the bars in line with
    // the content's new extent.
    if (sender == m_pList && code == UIN_LIST && static_cast<int>(wParam) == UILIST_CHANGED) {
        const Point range = m_pList->GetScrollRange();
        if (m_pHScroll) {
            m_pHScroll->SetRange(range.x, 10, 1);
            // Shown only when there is something to scroll; without auto-hide the bar's visibility
            // is left alone.
            if (m_pConfig && m_pConfig->m_bAutoHideHor) m_pHScroll->Show(range.x > 0);
        }
        if (m_pVScroll) {
            m_pVScroll->SetRange(range.y, 10, 1);
            if (m_pConfig && m_pConfig->m_bAutoHideVer) m_pVScroll->Show(range.y > 0);
        }
    } else if ((sender == m_pHScroll && code == UIN_HSCROLL) ||
               (sender == m_pVScroll && code == UIN_VSCROLL)) {
        FollowBars();
    } else if (sender == m_pList && code == UIN_LBUTTON) {
        Notify(UIN_USERLIST_PRESS, wParam, lParam);
    } else if (sender == m_pList && code == UIN_LIST && static_cast<int>(wParam) == UILIST_RCLICK) {
        // A right press moves the highlight as a left one does, so the chat
        // target follows it the same way.
        Notify(UIN_USERLIST_PRESS, UIBTN_DOWN, lParam);
    }
    return 0;
}
