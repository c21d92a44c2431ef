// UserList: the layout control of kind UserList: one uiListCtrl with a
// horizontal and a vertical scroll bar. The server chooses its columns from
// two built-in tables (the room's users, or the match's players); the
// framework fills one row per user. A press in the list, left or right, is
// passed to the owner as UIN_USERLIST_PRESS with UIBTN_DOWN and the row (0
// outside the rows).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/gui/GUI.h"
#include "framework/net/UserInfo.h"

class UserListConfig;
class uiListCtrl;
class uiScrollBar;
struct ListRow;
struct PlayerRecord;

constexpr int UIN_USERLIST_PRESS = 4136;

class UserList : public GUI {
public:
    static constexpr int kMaxColumns = 64;
    static constexpr int kNormalKinds = 37;
    static constexpr int kMatchKinds = 7;

    UserList();
    ~UserList() override;

    // 0 for null, else 1. The record is not owned.
    int SetConfig(UserListConfig* config);
    // Builds the bars and the list; 0 without a configuration or when a child
    // can't be made.
    using GUI::Create;
    int Create();
    void SetMatchMode(bool on) { m_matchMode = on; }
    bool IsMatchMode() const { return m_matchMode; }
    // Column i gets kinds[i] and widths[i]; a count above 64 is taken as 64.
    // 0 for a count of 0 (nothing changes), else 1 after rebuilding the columns.
    int SetColumns(const uint8_t* kinds, const int32_t* widths, int count);

    // Adds, updates or (with null) removes the key's row; 0 without a
    // configuration or list, and for a removal of a key without a row.
    int FillRow(UserKey key, const UserInfo* user);
    int FillMatchRow(UserKey key, const PlayerRecord* player);
    // {0, 0} when no key has that row.
    UserKey GetRowKey(const ListRow* row) const;
    void ClearRows();
    void ReleaseChildren();

    uiListCtrl* GetList() const { return m_pList; }
    uiScrollBar* GetHorBar() const { return m_pHScroll; }
    uiScrollBar* GetVerBar() const { return m_pVScroll; }

    // The title of a kind in either table; "" outside it.
    static const char* ColumnTitle(bool match, int kind);

    void OnSize(int width, int height) override;
    void OnMouseWheel(int x, int y, int up) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

private:
    int BuildColumns();
    ListRow* RowForFill(UserKey key, bool remove, int* result);
    // The row of the key filled with cellText(kind, record, text) per column.
    template <class Record, class CellText>
    int FillCells(UserKey key, const Record* record, CellText cellText);
    void FollowBars();

    std::map<UserKey, ListRow*> m_rowsByKey;
    uiScrollBar* m_pHScroll = nullptr;
    uiScrollBar* m_pVScroll = nullptr;
    uiListCtrl* m_pList = nullptr;
    uint8_t m_columnKinds[kMaxColumns] = {};
    int32_t m_columnWidths[kMaxColumns] = {};
    uint8_t m_columnCount = 0;
    // For each list column, its position in the column set: a kind outside
    // its table makes no column, and the later kinds keep their own.
    std::vector<int> m_columnPositions;
    UserListConfig* m_pConfig = nullptr;
    bool m_matchMode = false;
};
