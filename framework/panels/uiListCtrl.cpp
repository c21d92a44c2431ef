/*
 * Draws text rows in columns under a strip of draggable header widgets, and supplies the outlined
 * label and skinned button for such a header. LayoutColumns and RowsChanged recompute the content
 * size, ask for a repaint and tell the owner. The horizontal offset moves headers and cells
 * together, the vertical one the rows alone. A press is mapped to a row with the same geometry as
 * drawing, then selected and reported. Columns come before rows, since AddColumn refuses once a
 * row is listed. Released rows wait in a free list, so a row pointer can later stand for another
 * entry.
 */
#include "framework/panels/uiListCtrl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/GbkText.h"
#include "engine/gui/PaintCanvas.h"

namespace {

// Redraw fills the canvas with this value and passes the same one to CommitCanvas, so both uses
// must change together.
constexpr uint32_t kLabelKey = 0xFF010101u;

// The font every label draws with.
text::LogFont LabelFont() {
    text::LogFont font;
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfCharSet = 1;          // DEFAULT_CHARSET
    font.lfPitchAndFamily = 16;  // FF_ROMAN
    std::strncpy(font.lfFaceName, "宋体", sizeof font.lfFaceName - 1);
    return font;
}

// Clears the top byte and keeps the order of the other three: 0xFF010101 becomes 0x010101.
uint32_t CanvasColour(uint32_t argb) {
    return argb & 0xFFFFFFu;
}

template <class T>
LPARAM AsParam(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

}  // namespace

// ---- uiListCtrl ----

uiListCtrl::uiListCtrl() = default;
uiListCtrl::~uiListCtrl() = default;

// Compares addresses; -1 lets OnChildDragging and OnNotify ignore children that are not column
// headers.
int uiListCtrl::IndexOfItem(const GUI* item) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].item == item) return static_cast<int>(i);
    }
    return -1;
}

const ListColumn* uiListCtrl::GetColumn(int index) const {
    if (index < 0 || index >= GetColumnCount()) return nullptr;
    return &m_columns[static_cast<size_t>(index)];
}

// Call it with m_lock free: the owner's handler may call AddRow or RemoveRow, which take this
// non-recursive mutex.
void uiListCtrl::Changed() {
    Invalidate(nullptr, 0);
    Notify(UIN_LIST, UILIST_CHANGED, 0);
}

// Places the items edge to edge from the scroll offset. With m_scrollX -30 and widths 45 and 60
// they stand at -30 and 15, x ends at 75, and the content width is 75 + 30 = 105.
void uiListCtrl::LayoutColumns() {
    int x = m_scrollX;
    for (const ListColumn& column : m_columns) {
        column.item->SetPos(x, 0);
        x += column.item->GetWidth();
    }
    m_contentWidth = x - m_scrollX;
    Changed();
}

void uiListCtrl::RowsChanged() {
    // Counts the rows alone; GetScrollRange adds the header.
    m_contentHeight = m_rowHeight * static_cast<int>(m_rows.size());
    Changed();
}

int uiListCtrl::AddColumn(const ListColumn* entry) {
    // Rows get their cells when they are made, one per column, so a later column would have none
    // in them.
    if (!m_rows.empty()) return -1;
    ListColumn column = entry ? *entry : ListColumn{};
    std::unique_ptr<GUI> made;
    if (!column.item) {
        made.reset(new (std::nothrow) GUI);
        if (!made || !made->Create("LISTHEADITEM", kMinColumnWidth, kRowHeight, nullptr, 0))
            return -1;
        column.item = made.get();
    }
    // The first row starts below the tallest item added so far; the height never shrinks here.
    m_headerHeight = std::max(m_headerHeight, column.item->GetHeight());
    if (!AppendChild(column.item, 0, 0)) return -1;
    // The child tree has the widget now. Without the release it would be deleted on return while
    // m_columns still points to it.
    made.release();
    column.item->SetDraggable(1);
    // Whatever the caller's entry held, the first click on the column gives state 1.
    column.sortState = 0;
    m_columns.push_back(column);
    LayoutColumns();
    return GetColumnCount() - 1;
}

void uiListCtrl::RemoveColumns(int index) {
    if (index == -1) {
        for (const ListColumn& column : m_columns) RemoveChild(column.item, 1);
        m_columns.clear();
        return;
    }
    if (index < 0 || index >= GetColumnCount()) return;
    // The widget pointer is read from the entry, so the child goes first and the entry after it.
    RemoveChild(m_columns[static_cast<size_t>(index)].item, 1);
    m_columns.erase(m_columns.begin() + index);
}

int uiListCtrl::GetColumnWidth(int index) const {
    const ListColumn* column = GetColumn(index);
    return column && column->item ? column->item->GetWidth() : 0;
}

int uiListCtrl::SetColumnWidth(int index, int width) {
    const int previous = GetColumnWidth(index);
    // Also the index check: a bad index gives width 0 and returns here, before the unchecked
    // access below.
    if (previous <= 0) return previous;
    GUI* item = m_columns[static_cast<size_t>(index)].item;
    if (width > 0) item->SetSize(width, item->GetHeight());
    LayoutColumns();
    return previous;
}

ListRow* uiListCtrl::AddRow(const char* firstText, int atEnd) {
    // The first cell is filled below, and cells.front() needs at least one column.
    if (m_columns.empty()) return nullptr;
    ListRow* row = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::unique_ptr<ListRow> made;
        if (!m_freeRows.empty()) {
            made = std::move(m_freeRows.front());
            m_freeRows.pop_front();
        } else {
            made.reset(new (std::nothrow) ListRow);
            if (!made) return nullptr;
        }
        made->cells.resize(m_columns.size());
        ListCell& first = made->cells.front();
        first.kind = 0;
        CopyGbkText(first.text, sizeof first.text, firstText);
        // Taken before the move: the list takes over ownership, but the row's address stays the
        // same and serves as its key.
        row = made.get();
        if (atEnd)
            m_rows.push_back(std::move(made));
        else
            m_rows.push_front(std::move(made));
        // List iterators survive insertions and the removal of other rows, so the stored one holds
        // until this row leaves.
        m_rowIndex[row] = atEnd ? std::prev(m_rows.end()) : m_rows.begin();
    }
    // Outside the lock: the owner's handler may come back to the list.
    RowsChanged();
    return row;
}

// The row is looked up by address and not dereferenced. An unknown one changes nothing, but the
// owner is still notified.
int uiListCtrl::RemoveRow(ListRow* row) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_rowIndex.find(row);
        if (found != m_rowIndex.end()) {
            // Copied first, because erasing the index entry destroys the iterator it holds.
            const auto it = found->second;
            m_rowIndex.erase(found);
            // Splicing moves the node without copying the row.
            m_freeRows.splice(m_freeRows.end(), m_rows, it);
            TrimFreeRows();
            // The row will come back for another key: a selection kept on it
            // would show that one as selected.
            if (m_selected == row) m_selected = nullptr;
        }
    }
    RowsChanged();
    return GetRowCount();
}

int uiListCtrl::RemoveAllRows() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // With 100 rows and an empty free list, the first 64 are kept and the other 36 deleted.
        m_freeRows.splice(m_freeRows.end(), m_rows);
        m_rowIndex.clear();
        TrimFreeRows();
        m_selected = nullptr;
    }
    RowsChanged();
    return 0;
}

// Needs m_lock held. It deletes from the back while AddRow takes from the front, so when 64 are
// already waiting, a row just released is the one deleted.
void uiListCtrl::TrimFreeRows() {
    while (m_freeRows.size() > kFreeRowsKept) m_freeRows.pop_back();
}

// False for a row in the free list, and true again once AddRow has reused it.
bool uiListCtrl::HasRow(const ListRow* row) const {
    return row && m_rowIndex.count(row);
}

// HasRow is asked before the row's cells are read, so a pointer to a deleted row is not followed.
ListCell* uiListCtrl::GetCell(ListRow* row, int column) {
    // A row keeps the cells of the columns it was made with: both bounds hold.
    if (column < 0 || column >= GetColumnCount() || !HasRow(row) ||
        static_cast<size_t>(column) >= row->cells.size())
        return nullptr;
    return &row->cells[static_cast<size_t>(column)];
}

int uiListCtrl::SetCellText(ListRow* row, int column, const char* text) {
    ListCell* cell = GetCell(row, column);
    if (!cell) return 0;
    cell->kind = 0;
    const size_t length = CopyGbkText(cell->text, sizeof cell->text, text);
    Invalidate(nullptr, 0);
    return static_cast<int>(length);
}

uint32_t uiListCtrl::SetCellColour(ListRow* row, int column, uint32_t colour) {
    ListCell* cell = GetCell(row, column);
    // A result of 0 can also be the colour of a cell that was 0.
    if (!cell) return 0;
    const uint32_t previous = cell->colour;
    cell->colour = colour;
    Invalidate(nullptr, 0);
    return previous;
}

// Selecting the selected row again sends both notifications. During the first, m_selected is still
// the old row; during the second it is the new one.
ListRow* uiListCtrl::SelectRow(ListRow* row) {
    if (m_selected) Notify(UIN_LIST, UILIST_DESELECT, AsParam(m_selected));
    // Checked after the deselect notification, so a row which that handler removed is not
    // selected.
    if (row && HasRow(row)) {
        m_selected = row;
        Notify(UIN_LIST, UILIST_SELECT, AsParam(row));
    } else {
        m_selected = nullptr;
    }
    Invalidate(nullptr, 0);
    return m_selected;
}

// Walks the rows as DrawRows does. With the list at 100, a header of 18 and m_scrollY -36, the
// rows start at 82, 100 and 118, so y = 120 hits the third. A point on a border belongs to the
// lower row.
ListRow* uiListCtrl::HitTestRow(const Point& point) {
    const Rect list = GetAbsRect();
    int top = list.top + m_headerHeight + m_scrollY;
    for (const auto& row : m_rows) {
        if (top >= list.bottom) break;
        const int bottom = top + m_rowHeight;
        if (bottom > list.top && point.x >= list.left && point.x < list.right && point.y >= top &&
            point.y < bottom)
            return row.get();
        top = bottom;
    }
    return nullptr;
}

// Offsets are zero or negative, and positive ones become 0. The lower end is not limited here;
// GetScrollRange tells the owner how far the content reaches.
int uiListCtrl::SetScrollPos(int x, int y) {
    m_scrollX = x <= 0 ? x : 0;
    m_scrollY = y <= 0 ? y : 0;
    // The size is unchanged; the call reruns the layout with the new offsets.
    OnSize(GetWidth(), GetHeight());
    return 1;
}

// Content 105 wide in a list of 80 gives 25, so x may go down to -25.
Point uiListCtrl::GetScrollRange() const {
    return Point{std::max(0, m_contentWidth - GetWidth()),
                 std::max(0, m_contentHeight + m_headerHeight - GetHeight())};
}

void uiListCtrl::SetTextOffset(int x, int y) {
    m_textOffsetX = x;
    m_textOffsetY = y;
    Invalidate(nullptr, 0);
}

uint32_t uiListCtrl::SetSelectionColour(uint32_t colour) {
    // No repaint is requested; the colour shows at the next draw.
    return std::exchange(m_selectionColour, colour);
}

uint32_t uiListCtrl::SetSelectedTextColour(uint32_t colour) {
    return std::exchange(m_selectedTextColour, colour);
}

void uiListCtrl::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    LayoutColumns();
    m_contentHeight = m_rowHeight * static_cast<int>(m_rows.size());
    // LayoutColumns has already notified once; this second call follows the update of the row
    // height total.
    Changed();
}

void uiListCtrl::OnMove(int, int) {
    Invalidate(nullptr, 0);
}

void uiListCtrl::OnLButton(int x, int y, int state) {
    if (state == UIBTN_DOWN) {
        // The press is relative to the control, while HitTestRow wants window coordinates.
        SelectRow(HitTestRow(Point{GetAbsX() + x, GetAbsY() + y}));
        if (m_selected) {
            Notify(UIN_LIST, UILIST_LCLICK, AsParam(m_selected));
            Notify(UIN_LBUTTON, UIBTN_DOWN, AsParam(m_selected));
        } else {
            Notify(UIN_LBUTTON, UIBTN_DOWN, 0);
        }
    } else if (state == UIBTN_DBLCLK) {
        // No hit test here: the row is whichever is selected at that moment.
        Notify(UIN_LIST, UILIST_DBLCLK, AsParam(m_selected));
    }
}

void uiListCtrl::OnRButton(int x, int y, int state) {
    if (state != UIBTN_DOWN) return;
    SelectRow(HitTestRow(Point{GetAbsX() + x, GetAbsY() + y}));
    // Sent off the rows too (with 0): the owner sees the highlight go.
    Notify(UIN_LIST, UILIST_RCLICK, AsParam(m_selected));
}

void uiListCtrl::OnChildDragging(GUI* child, Point* pos) {
    const int index = IndexOfItem(child);
    if (index < 0) return;
    // Writing back the item's own y keeps the drag horizontal.
    pos->y = child->GetAbsY();
    if (index == 0) {
        // The first column has no left neighbour to resize, so it stays put.
        pos->x = child->GetAbsX();
    } else {
        GUI* previous = m_columns[static_cast<size_t>(index) - 1].item;
        // With the left neighbour at 100 and a minimum of 45, a drag to 120 is held at 145, and
        // one to 180 makes that neighbour 80 wide.
        pos->x = std::max(pos->x, previous->GetAbsX() + m_minColumnWidth);
        previous->SetSize(pos->x - previous->GetAbsX(), previous->GetHeight());
    }
    int right = m_scrollX;
    for (const ListColumn& column : m_columns) right += column.item->GetWidth();
    // The last column fills any gap at the right: in a list 300 wide with columns ending at 260,
    // it grows by 40.
    if (right < GetWidth()) {
        GUI* last = m_columns.back().item;
        last->SetSize(last->GetWidth() + GetWidth() - right, last->GetHeight());
    }
    LayoutColumns();
}

int uiListCtrl::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM) {
    if (code != UIN_LBUTTON || static_cast<int>(wParam) != UIBTN_CLICK) return 0;
    const int index = IndexOfItem(sender);
    if (index < 0) return 0;
    int32_t& state = m_columns[static_cast<size_t>(index)].sortState;
    state = state == 1 ? 2 : 1;
    // A copy on the stack, so the owner must not keep the pointer after the call.
    ListSortChange change{index, state};
    Notify(UIN_LIST, UILIST_SORT, AsParam(&change));
    return 0;
}

void uiListCtrl::DrawCell(const Rect& rect, const ListCell& cell) {
    if (Painter* painter = GetPainter())
        painter->DrawText(&rect, rect.left + m_textOffsetX, rect.top + m_textOffsetY, 0, 0,
                          cell.colour, 0, cell.text, 0);
}

void uiListCtrl::DrawRows(int x, int y, int width, int height) {
    Painter* painter = GetPainter();
    if (!painter) return;
    const Rect list{x, y, x + width, y + height};
    // Held while the virtual DrawCell runs, so an override must not add or remove rows.
    std::lock_guard<std::mutex> hold(m_lock);
    int top = y + m_headerHeight + m_scrollY;
    for (const auto& row : m_rows) {
        if (top >= list.bottom) break;
        const int bottom = top + m_rowHeight;
        if (bottom <= list.top) {
            top = bottom;
            continue;
        }
        const bool selected = row.get() == m_selected;
        if (selected) painter->DrawRect(&list, x, top, width, m_rowHeight, m_selectionColour, 0);
        // Columns may have been removed since the row was made, so the smaller count bounds both.
        const size_t count = std::min(row->cells.size(), m_columns.size());
        for (size_t i = 0; i < count; ++i) {
            const GUI* item = m_columns[i].item;
            const Rect cell{item->GetAbsX(), top, item->GetAbsX() + item->GetWidth(), bottom};
            // Items run left to right, so nothing after this one can be visible; one off the left
            // edge is merely skipped.
            if (cell.left > list.right) break;
            if (cell.right <= list.left) continue;
            if (selected) {
                // Recolours a copy, so the cell's own colour returns when the row is deselected.
                ListCell shown = row->cells[i];
                shown.colour = m_selectedTextColour;
                DrawCell(cell, shown);
            } else {
                DrawCell(cell, row->cells[i]);
            }
        }
        top = bottom;
    }
}

int uiListCtrl::OnDraw(int x, int y, int width, int height) {
    const Rect clip{x, y, x + width, y + height};
    Rect previous;
    SetPaintClipRect(&clip, &previous);
    GUI::OnDraw(x, y, width, height);
    DrawRows(x, y, width, height);
    // Must follow the rows: at m_scrollY -10 the first row starts 8 pixels down, inside an
    // 18-pixel header, which has to cover it.
    DrawChildren();
    SetPaintClipRect(&previous, nullptr);
    // The header items are drawn above, over the rows.
    return 0;
}

// ---- uiGdiLabel ----

uiGdiLabel::uiGdiLabel() = default;
uiGdiLabel::~uiGdiLabel() = default;

int uiGdiLabel::OnCreate(int width, int height) {
    if (!uiPaintCtrl::OnCreate(width, height)) return 0;
    // The font goes onto the canvas, so the base class must have been created first.
    GetDC()->SelectFont(LabelFont());
    return 1;
}

void uiGdiLabel::OnSize(int width, int height) {
    uiPaintCtrl::OnSize(width, height);
    Redraw();
}

void uiGdiLabel::SetText(const char* text, unsigned format, int offsetX, int offsetY) {
    CopyGbkText(m_text, sizeof m_text, text);
    m_format = format;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    Redraw();
}

void uiGdiLabel::SetColours(uint32_t textColour, uint32_t outlineColour) {
    m_textColour = textColour;
    m_outlineColour = outlineColour;
    Redraw();
}

void uiGdiLabel::Redraw() {
    PaintCanvas* dc = GetDC();
    // Text and colours set without a canvas are kept in the members for a later redraw.
    if (!dc) return;
    FillCanvas(kLabelKey, 255);
    // An empty text still gets the fill and the commit, which wipe the previous one.
    if (m_text[0]) {
        auto draw = [&](int dx, int dy) {
            // The rectangle moves without changing size: offsets 8 and 1 with dx -1 and dy 1 start
            // it at 7, 2.
            Rect r{m_offsetX + dx, m_offsetY + dy, GetWidth() + m_offsetX + dx,
                   GetHeight() + m_offsetY + dy};
            dc->DrawText(m_text, -1, &r, m_format);
        };
        dc->SetTextColor(CanvasColour(m_outlineColour));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx || dy) draw(dx, dy);
            }
        }
        dc->SetTextColor(CanvasColour(m_textColour));
        draw(0, 0);
    }
    CommitCanvas(kLabelKey, 255);
}

// ---- ListHeadItem ----

int ListHeadItem::OnCreate(int width, int height) {
    if (!uiButton::OnCreate(width, height)) return 0;
    auto label = std::unique_ptr<uiGdiLabel>(new (std::nothrow) uiGdiLabel);
    if (!label || !label->Create("标题栏内容", width, height, nullptr, 0) ||
        !AppendChild(label.get(), 0, 0))
        return 0;
    // Kept as a plain pointer once the label is a child; until then a failure deletes it.
    m_pLabel = label.release();
    // Presses on the title belong to the item.
    m_pLabel->EnableMouse(0);
    m_pLabel->SetColours(0xFFFFFFFFu, 0xFF010101u);
    m_pLabel->SetText(GetName(), 0x24, 8, 1);
    return 1;
}

void ListHeadItem::OnSize(int width, int height) {
    uiButton::OnSize(width, height);
    // The label is null until OnCreate has attached it.
    if (m_pLabel) m_pLabel->SetSize(width, height);
}

int ListHeadItem::Click() {
    return 0;
}

void ListHeadItem::SetState(int state, int) {
    // Other values become 0, which keeps the highest frame index at 3 * 2 + 2 = 8, the last of the
    // nine.
    m_state = static_cast<uint8_t>(state == 1 || state == 2 ? state : 0);
    Invalidate(nullptr, 0);
}

void ListHeadItem::SetTitleColours(uint32_t textColour, uint32_t outlineColour) {
    if (m_pLabel) m_pLabel->SetColours(textColour, outlineColour);
}

int ListHeadItem::OnDraw(int x, int y, int width, int height) {
    // An incomplete skin draws nothing, since the frame pointers below are used unchecked.
    if (GetContentFrameCount() < 9) return 1;
    const Rect area{x, y, x + width, y + height};
    Rect visible;
    if (!GetClipRect(&area, &visible, 0)) return 1;
    Painter* painter = GetPainter();
    const AniPlayFrame* left = GetContentFrame(3 * m_state);
    const AniPlayFrame* middle = GetContentFrame(3 * m_state + 1);
    const AniPlayFrame* right = GetContentFrame(3 * m_state + 2);
    auto draw = [&](const AniPlayFrame* f, int px, int w) {
        const Quad quad{f->texture, f->x, f->y, f->w, f->h, f->alpha};
        // Width and height are both 0 for the natural size; the stretched middle gives both.
        painter->DrawTexture(&area, px, y, w, w ? f->h : 0, 0, 0, &quad);
    };
    draw(left, x, 0);
    // A width of 100 with ends of 10 and 12 leaves 78.
    const int middleWidth = width - left->w - right->w;
    // Zero would mean "natural size" to the painter: a narrow item has no middle.
    if (middleWidth > 0) draw(middle, x + left->w, middleWidth);
    draw(right, x + width - right->w, 0);
    return 1;
}
