// uiListCtrl: a list of text rows under a strip of header items, one widget
// per column. Dragging an item resizes the column to its left; clicking one
// cycles its sort mark and tells the owner (the list never reorders rows).
// One row can be selected; the rows and the header scroll by offsets. The
// owner hears of everything through UIN_LIST.
//
// ListHeadItem: the header item the framework uses, a button whose nine
// frames are a three-part skin for each of its three states, with its title
// as a uiGdiLabel on top.
//
// uiGdiLabel: one line of outlined text on a paint canvas: the text is drawn
// in the outline colour at the eight neighbouring offsets, then in its own
// colour on top.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/GbkText.h"
#include "engine/gui/GUI.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiPaintCtrl.h"

constexpr int UIN_LIST = 576;

// wParam of UIN_LIST.
enum : int {
    UILIST_LCLICK = 1,    // lParam: the row pressed (after it is selected)
    UILIST_RCLICK = 2,    // lParam: the row pressed (after it is selected), or 0
    UILIST_DBLCLK = 3,    // lParam: the selected row or null
    UILIST_SELECT = 4,    // lParam: the row now selected
    UILIST_DESELECT = 5,  // lParam: the row selected until now
    UILIST_SORT = 6,      // lParam: a ListSortChange*, valid during the call
    UILIST_CHANGED = 7,   // columns, rows, size or scroll changed
};

struct ListSortChange {
    int32_t column;
    int32_t sortState;
};

// Cell texts hold at most this many bytes with the terminating zero.
constexpr int kListCellTextSize = 260;

struct ListCell {
    uint32_t kind = 0;  // 0 = text
    uint32_t colour = 0xFFFFFFFFu;
    char text[kListCellTextSize] = {};
};

struct ListRow {
    std::vector<ListCell> cells;
};

struct ListColumn {
    uint32_t userData = 0;
    GUI* item = nullptr;
    int32_t sortState = 0;  // 0 none, then 1 and 2 in turn
};

class uiListCtrl : public GUI {
public:
    static constexpr int kMinColumnWidth = 45;
    static constexpr int kRowHeight = 18;

    uiListCtrl();
    ~uiListCtrl() override;

    // Null or an entry without an item: a plain "LISTHEADITEM" of 45 x 18.
    // -1 while the list has rows or when the item can't be made.
    int AddColumn(const ListColumn* entry);
    // -1 removes every column, else the one at that index.
    void RemoveColumns(int index);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const ListColumn* GetColumn(int index) const;
    int GetColumnWidth(int index) const;
    // The previous width; nothing changes when that was not positive.
    int SetColumnWidth(int index, int width);

    // Null without columns.
    ListRow* AddRow(const char* firstText, int atEnd);
    // The number of rows left.
    int RemoveRow(ListRow* row);
    int RemoveAllRows();
    bool HasRow(const ListRow* row) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Released rows waiting for reuse: at most kFreeRowsKept.
    int GetFreeRowCount() const { return static_cast<int>(m_freeRows.size()); }
    static constexpr size_t kFreeRowsKept = 64;

    ListCell* GetCell(ListRow* row, int column);
    // The text's stored length; 0 without a cell.
    int SetCellText(ListRow* row, int column, const char* text);
    // The previous colour; 0 without a cell.
    uint32_t SetCellColour(ListRow* row, int column, uint32_t colour);

    ListRow* SelectRow(ListRow* row);
    ListRow* GetSelectedRow() const { return m_selected; }
    // The row under a window point, or null.
    ListRow* HitTestRow(const Point& point);
    int SetScrollPos(int x, int y);
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    Point GetScrollRange() const;
    void SetTextOffset(int x, int y);
    uint32_t SetSelectionColour(uint32_t colour);
    uint32_t SetSelectedTextColour(uint32_t colour);
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetContentWidth() const { return m_contentWidth; }

    int OnDraw(int x, int y, int width, int height) override;
    void OnSize(int width, int height) override;
    void OnMove(int x, int y) override;
    void OnLButton(int x, int y, int state) override;
    void OnRButton(int x, int y, int state) override;
    void OnChildDragging(GUI* child, Point* pos) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    // Queues one cell's text, clipped to its rectangle (window coordinates).
    virtual void DrawCell(const Rect& rect, const ListCell& cell);

private:
    int IndexOfItem(const GUI* item) const;
    void LayoutColumns();
    void Changed();
    void RowsChanged();
    void DrawRows(int x, int y, int width, int height);

    int m_minColumnWidth = kMinColumnWidth;
    int m_headerHeight = 18;
    std::deque<ListColumn> m_columns;
    std::list<std::unique_ptr<ListRow>> m_rows;
    // Where each listed row stands in m_rows: a look-up or a removal costs
    // the same in a room of thousands as at a table.
    std::unordered_map<const ListRow*, std::list<std::unique_ptr<ListRow>>::iterator> m_rowIndex;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_rowHeight = kRowHeight;
    int m_textOffsetX = 0;
    int m_textOffsetY = 0;
    ListRow* m_selected = nullptr;
    uint32_t m_selectionColour = 0xFFFF00FFu;
    uint32_t m_selectedTextColour = 0xFF000000u;
    int m_contentWidth = kMinColumnWidth;
    int m_contentHeight = kRowHeight;
    // Held while rows are added, removed or drawn.
    std::mutex m_lock;
    // Released rows, reused by AddRow. Beyond kFreeRowsKept they are
    // deleted: a room that emptied gives its memory back.
    std::list<std::unique_ptr<ListRow>> m_freeRows;
    void TrimFreeRows();
};

class uiGdiLabel : public uiPaintCtrl {
public:
    static constexpr int kTextSize = 256;

    uiGdiLabel();
    ~uiGdiLabel() override;

    int OnCreate(int width, int height) override;
    void OnSize(int width, int height) override;

    // Copies the text (at most 255 bytes), keeps the rest and redraws.
    void SetText(const char* text, unsigned format, int offsetX, int offsetY);
    const char* GetText() const { return m_text; }
    void SetColours(uint32_t textColour, uint32_t outlineColour);

private:
    void Redraw();

    unsigned m_format = 0x24;  // DT_SINGLELINE | DT_VCENTER
    int m_offsetX = 0;
    int m_offsetY = 0;
    char m_text[kTextSize] = {};
    uint32_t m_outlineColour = 0xFF010101u;
    uint32_t m_textColour = 0xFFFFFFFFu;
};

class ListHeadItem : public uiButton {
public:
    int OnCreate(int width, int height) override;
    int OnDraw(int x, int y, int width, int height) override;
    void OnSize(int width, int height) override;
    // A header item reports presses only, never UIN_BUTTON_CLICK.
    int Click() override;
    void SetState(int state, int silent) override;

    void SetTitleColours(uint32_t textColour, uint32_t outlineColour);
    uiGdiLabel* GetLabel() const { return m_pLabel; }
    int GetState() const { return m_state; }

private:
    uint8_t m_state = 0;  // 0 normal, 1 hover, 2 pressed
    uiGdiLabel* m_pLabel = nullptr;
};
